#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QNetworkProxy>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTcpServer>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class QSslSocket;

namespace hushtally::testing {

// A test authority and a server certificate it signed for the test hosts, made with the openssl tool
// in a folder of their own; and a second, unknown authority's certificate for the same names.
struct TestCertificates {
    QSslCertificate authority;
    QSslCertificate server;
    QSslKey serverKey;
    QSslCertificate unknownServer;  // signed by an authority nobody trusts
    QSslKey unknownServerKey;

    static TestCertificates make();
};

// How the server answers one host and path.
struct TestRoute {
    int status = 200;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    bool chunked = false;             // no Content-Length, chunked transfer coding
    std::optional<qint64> declaredLength;  // a Content-Length other than the body's
    std::chrono::milliseconds delay{0};     // before the answer
    std::optional<std::chrono::milliseconds> bytePace;  // one body byte at a time at this pace
    bool stall = false;                // the headers, then silence
    bool closeEarly = false;           // the headers and half the body, then the connection closes
    bool untrusted = false;            // TLS with the unknown authority's certificate
};

struct TestRequest {
    QByteArray host;
    QByteArray path;
    QMap<QByteArray, QByteArray> headers;  // names lower-cased
};

// A server on 127.0.0.1 that is the client's HTTP proxy: it accepts CONNECT for any host, speaks TLS
// for that host with the test certificates, and answers from its routes ("host/path" → route; 404
// otherwise). It records every request and how many ran at once per host.
class TestImageServer : public QTcpServer {
    Q_OBJECT
public:
    explicit TestImageServer(TestCertificates certificates);
    ~TestImageServer() override;

    void route(const QByteArray& hostAndPath, TestRoute route) { routes_[hostAndPath] = std::move(route); }
    QNetworkProxy proxy() const;
    const std::vector<TestRequest>& requests() const { return requests_; }
    int mostAtOnce(const QByteArray& host) const { return mostAtOnce_.value(host); }
    const TestCertificates& certificates() const { return certificates_; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    struct Connection;
    void answer(const std::shared_ptr<Connection>& connection);

    TestCertificates certificates_;
    QMap<QByteArray, TestRoute> routes_;
    std::vector<TestRequest> requests_;
    QMap<QByteArray, int> atOnce_;
    QMap<QByteArray, int> mostAtOnce_;
};

}  // namespace hushtally::testing
