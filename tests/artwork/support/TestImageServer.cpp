/*
 * Makes short-lived certificates with the openssl tool and acts as an HTTP proxy whose tunnels end
 * in the server itself, so a client's HTTPS requests get prepared answers without leaving the
 * machine. A socket goes through two stages of one read handler: the first request head opens the
 * tunnel and starts TLS, the next is recorded, counted and matched to a route. A timer then sends
 * the answer after the route's delay. The Connection shared by these handlers carries the host
 * from the first stage to the second.
 */
#include "TestImageServer.h"

#include <QFile>
#include <QProcess>
#include <QSslSocket>
#include <QTimer>

#include <stdexcept>

namespace hushtally::testing {
namespace {

// Runs in the given folder, so the relative file names in the arguments resolve there. A tool that
// does not start, takes over 30 seconds, crashes or exits with an error ends in an exception
// carrying its error output.
void runOpenssl(const QString& folder, const QStringList& arguments) {
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForFinished(30'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        throw std::runtime_error("openssl failed: " + process.readAllStandardError().toStdString());
    }
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

// An authority (self-signed) and a server certificate it signs for the test hosts.
std::pair<QSslCertificate, std::pair<QSslCertificate, QSslKey>> makeChain(const QString& folder, const QString& name) {
    // The name prefixes each file, which lets two chains share one folder without overwriting each
    // other.
    const auto path = [&](const char* suffix) { return name + QString::fromLatin1(suffix); };
    runOpenssl(folder, {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2",
                        "-subj", "/CN=" + name + " test authority", "-keyout", path("-ca.key"), "-out", path("-ca.pem")});
    runOpenssl(folder, {"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-subj",
                        "/CN=img.test", "-keyout", path("-server.key"), "-out", path("-server.csr")});
    // The host names go in through an extension file at signing time, since openssl's x509 command
    // does not copy extensions from a request by default.
    QFile extensions(folder + "/" + path("-san.cnf"));
    if (!extensions.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the extensions");
    extensions.write("subjectAltName=DNS:img.test,DNS:catalog.test,DNS:elsewhere.test,DNS:marks.test,DNS:updates.test\n");
    // Closing writes out the buffered text before openssl, a separate process, reads the file.
    extensions.close();
    runOpenssl(folder, {"x509", "-req", "-in", path("-server.csr"), "-CA", path("-ca.pem"), "-CAkey", path("-ca.key"),
                        "-CAcreateserial", "-days", "2", "-extfile", path("-san.cnf"), "-out", path("-server.pem")});
    const QSslCertificate authority(fileBytes(folder + "/" + path("-ca.pem")));
    const QSslCertificate server(fileBytes(folder + "/" + path("-server.pem")));
    const QSslKey key(fileBytes(folder + "/" + path("-server.key")), QSsl::Ec);
    // Qt's constructors report unreadable data as null objects, not as errors, so this check is
    // what stops a bad chain here.
    if (authority.isNull() || server.isNull() || key.isNull()) throw std::runtime_error("unreadable test certificates");
    return {authority, {server, key}};
}

}  // namespace

TestCertificates TestCertificates::make() {
    // The folder is deleted on return; by then the certificates and keys have been read into
    // memory.
    QTemporaryDir folder;
    if (!folder.isValid()) throw std::runtime_error("no temporary folder");
    const auto trusted = makeChain(folder.path(), QStringLiteral("trusted"));
    const auto unknown = makeChain(folder.path(), QStringLiteral("unknown"));
    return TestCertificates{trusted.first, trusted.second.first, trusted.second.second, unknown.second.first,
                            unknown.second.second};
}

// State of one client socket. While tunnelled is false the next head is taken as the CONNECT line;
// afterwards heads are requests inside TLS. The lambda that handles reads holds a shared pointer
// to it.
struct TestImageServer::Connection {
    QSslSocket* socket = nullptr;
    QByteArray buffer;
    bool tunnelled = false;
    bool answered = false;
    QByteArray host;
    QByteArray path;
};

TestImageServer::TestImageServer(TestCertificates certificates) : certificates_(std::move(certificates)) {
    // Port 0 lets the system pick a free port, which proxy() then reads back, so servers can run
    // side by side.
    if (!listen(QHostAddress::LocalHost, 0)) throw std::runtime_error("the test server cannot listen");
}

TestImageServer::~TestImageServer() { close(); }

QNetworkProxy TestImageServer::proxy() const {
    return QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), serverPort());
}

void TestImageServer::incomingConnection(qintptr descriptor) {
    auto connection = std::make_shared<Connection>();
    connection->socket = new QSslSocket(this);
    connection->socket->setSocketDescriptor(descriptor);
    connect(connection->socket, &QSslSocket::disconnected, connection->socket, &QObject::deleteLater);
    connect(connection->socket, &QSslSocket::readyRead, this, [this, connection] {
        connection->buffer += connection->socket->readAll();
        // A head may arrive in pieces: they collect in the buffer until the blank line is there,
        // and bytes after it stay for the next read.
        const qsizetype end = connection->buffer.indexOf("\r\n\r\n");
        if (end < 0) return;
        const QByteArray head = connection->buffer.left(end);
        connection->buffer.remove(0, end + 4);
        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        if (!connection->tunnelled) {
            // "CONNECT host:443 HTTP/1.1": the tunnel, then TLS for that host.
            connection->host = requestLine.value(1).split(':').value(0);
            connection->tunnelled = true;
            const TestRoute* any = nullptr;
            // The certificate is chosen before the path is known, so one untrusted route affects
            // its whole host: with "img.test/a" untrusted, "img.test/b" gets the unknown
            // certificate too.
            for (auto route = routes_.cbegin(); route != routes_.cend(); ++route) {
                if (route.key().startsWith(connection->host + "/") && route->untrusted) any = &route.value();
            }
            // This reply has to go out unencrypted, before the handshake starts, because the
            // client waits for it before speaking TLS.
            connection->socket->write("HTTP/1.1 200 Connection established\r\n\r\n");
            connection->socket->setLocalCertificate(any ? certificates_.unknownServer : certificates_.server);
            connection->socket->setPrivateKey(any ? certificates_.unknownServerKey : certificates_.serverKey);
            connection->socket->startServerEncryption();
            return;
        }
        TestRequest request{connection->host, requestLine.value(1), {}};
        // Splitting at the first colon keeps later colons in the value, and trimming drops the
        // carriage return left by the split at line feeds. A repeated header keeps its last value.
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0) request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
        }
        requests_.push_back(request);
        connection->path = request.path;
        // A request counts as running from here until its socket is destroyed, so the delay and
        // the sending of the body are included.
        const int now = ++atOnce_[connection->host];
        mostAtOnce_[connection->host] = std::max(mostAtOnce_.value(connection->host), now);
        connect(connection->socket, &QObject::destroyed, this, [this, host = connection->host] { --atOnce_[host]; });
        const TestRoute route = routes_.value(connection->host + connection->path, TestRoute{404, {}, "not found"});
        // With the socket as context, the timer is dropped if the socket is destroyed during the
        // delay. The route is looked up again in answer(), so a change made meanwhile takes
        // effect.
        QTimer::singleShot(route.delay, connection->socket, [this, connection] { answer(connection); });
    });
}

void TestImageServer::answer(const std::shared_ptr<Connection>& connection) {
    QSslSocket* socket = connection->socket;
    const TestRoute route = routes_.value(connection->host + connection->path, TestRoute{404, {}, "not found"});
    QByteArray head = "HTTP/1.1 " + QByteArray::number(route.status) + " Test\r\nConnection: close\r\n";
    for (const auto& [name, value] : route.headers) head += name + ": " + value + "\r\n";
    if (route.chunked) {
        head += "Transfer-Encoding: chunked\r\n";
    } else {
        head += "Content-Length: " + QByteArray::number(route.declaredLength.value_or(route.body.size())) + "\r\n";
    }
    socket->write(head + "\r\n");
    // The modes are tested in order: stall comes before closeEarly, which comes before bytePace. A
    // stalled socket stays open.
    if (route.stall) return;
    if (route.closeEarly) {
        socket->write(route.body.left(route.body.size() / 2));
        socket->flush();
        // The pause gives the half body time to arrive before the connection closes; a body of 5
        // bytes sends 2.
        QTimer::singleShot(50, socket, [socket] { socket->disconnectFromHost(); });
        return;
    }
    if (route.bytePace) {
        // The timer belongs to the socket and ends with it. Three bytes at 10 ms go out at about
        // 10, 20 and 30 ms, and the close follows at 40.
        auto* pace = new QTimer(socket);
        connect(pace, &QTimer::timeout, socket, [socket, pace, body = route.body, sent = qsizetype{0}]() mutable {
            if (sent >= body.size()) {
                pace->stop();
                socket->disconnectFromHost();
                return;
            }
            socket->write(body.mid(sent++, 1));
        });
        pace->start(*route.bytePace);
        return;
    }
    if (route.chunked) {
        constexpr qsizetype chunk = 65'536;
        // Chunk sizes are written in hexadecimal: 100000 bytes become chunks of 10000 and 86a0. An
        // empty body sends just the closing zero chunk.
        for (qsizetype at = 0; at < route.body.size(); at += chunk) {
            const QByteArray part = route.body.mid(at, chunk);
            socket->write(QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n");
        }
        socket->write("0\r\n\r\n");
    } else {
        socket->write(route.body);
    }
    // Qt sends what is still waiting to be written before it closes the socket.
    socket->disconnectFromHost();
}

}  // namespace hushtally::testing
