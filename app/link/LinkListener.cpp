#include "link/LinkListener.h"

#include <QPointer>
#include <QSslCipher>
#include <QSslPreSharedKeyAuthenticator>
#include <QSslServer>
#include <QTimer>

#include <sys/socket.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace hushtally {

// A TLS server whose handshakes under way hold a bounded number of places, a few per peer address: a
// new connection always gets one, closing when needed the oldest handshake of the address that holds
// the most (see handshakeToClose). Each handshake has the server's deadline of its own. Once a
// handshake is done the socket is handed on and leaves the places: an authenticated exchange is never
// closed here.
class PskServer : public QSslServer {
    Q_OBJECT

public:
    using QSslServer::QSslServer;

    // The server counts handshakes under way as pending connections and stops accepting at its limit
    // until one completes, which a flood of keyless connections would never let happen: the places
    // bound the handshakes instead.
    static constexpr int unlimited = std::numeric_limits<int>::max();
    static constexpr int listenBacklog = 1024;

protected:
    void incomingConnection(qintptr descriptor) override {
        yieldAfterSomeAccepts();
        const std::string peer = peerAddress(descriptor);
        forgetFinished();
        if (const auto index = LocalHistoryLink::handshakeToClose(handshakes(), peer, LinkListener::handshakePlaces)) {
            close(underWay_[*index].socket);
            underWay_.erase(underWay_.begin() + static_cast<std::ptrdiff_t>(*index));
        }
        QSslServer::incomingConnection(descriptor);
        if (QSslSocket* socket = socketOf(descriptor)) {
            underWay_.push_back({socket, {peer, ++accepted_}});
        }
    }

private:
    // How many connections one turn of the event loop accepts. The server accepts while the system
    // has connections queued; a peer that reconnects as fast as its connections are closed would keep
    // it accepting for good, and the thread would serve nothing else (the phone's handshake included).
    static constexpr int acceptsPerTurn = 16;

    // The server ends a turn of accepting once its pending connections reach their limit: a limit of
    // none ends this one, and the next turn of the event loop accepts again.
    void yieldAfterSomeAccepts() {
        if (acceptedThisTurn_++ == 0) {
            QTimer::singleShot(0, this, [this] {
                acceptedThisTurn_ = 0;
                if (maxPendingConnections() == unlimited) return;
                setMaxPendingConnections(unlimited);
                if (isListening()) resumeAccepting();
            });
        }
        if (acceptedThisTurn_ == acceptsPerTurn) setMaxPendingConnections(0);
    }

    struct UnderWay {
        QPointer<QSslSocket> socket;
        LocalHistoryLink::Handshake handshake;
    };

    static std::string peerAddress(qintptr descriptor) {
        sockaddr_storage address{};
        socklen_t length = sizeof(address);
        if (::getpeername(static_cast<int>(descriptor), reinterpret_cast<sockaddr*>(&address), &length) != 0) return {};
        return QHostAddress(reinterpret_cast<const sockaddr*>(&address)).toString().toStdString();
    }

    // The server keeps each socket as its child until the handshake is done, and hands it on then.
    QSslSocket* socketOf(qintptr descriptor) const {
        const auto sockets = findChildren<QSslSocket*>(Qt::FindDirectChildrenOnly);
        const auto found = std::ranges::find_if(
            sockets, [descriptor](const QSslSocket* socket) { return socket->socketDescriptor() == descriptor; });
        return found == sockets.end() ? nullptr : *found;
    }

    // Handshakes that succeeded, failed or reached their deadline hold no place. A failed one that the
    // server still keeps goes now: a peer that opens and drops connections leaves nothing behind.
    void forgetFinished() {
        std::erase_if(underWay_, [this](const UnderWay& entry) {
            if (!entry.socket || entry.socket->isEncrypted()) return true;
            if (entry.socket->state() != QAbstractSocket::UnconnectedState) return false;
            if (entry.socket->parent() == this) entry.socket->deleteLater();
            return true;
        });
    }

    std::vector<LocalHistoryLink::Handshake> handshakes() const {
        std::vector<LocalHistoryLink::Handshake> all;
        all.reserve(underWay_.size());
        for (const UnderWay& entry : underWay_) all.push_back(entry.handshake);
        return all;
    }

    static void close(QSslSocket* socket) {
        socket->abort();
        socket->deleteLater();
    }

    std::vector<UnderWay> underWay_;
    std::uint64_t accepted_ = 0;
    int acceptedThisTurn_ = 0;
};

namespace LocalHistoryLink {

Parameters parameters(const PairingKey& key) {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setProtocol(QSsl::TlsV1_2);
    tls.setCiphers({QSslCipher(QStringLiteral("PSK-AES128-GCM-SHA256"))});
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    return Parameters{tls, QByteArray::fromStdString(identity(key)),
                      QByteArray(reinterpret_cast<const char*>(key.data()), static_cast<qsizetype>(key.size()))};
}

}  // namespace LocalHistoryLink

LinkListener::LinkListener(LocalHistoryLink::Parameters parameters, std::unique_ptr<ServiceAnnouncer> announcer)
    : parameters_(std::move(parameters)), server_(std::make_unique<PskServer>()), announcer_(std::move(announcer)) {}

LinkListener::~LinkListener() = default;

std::expected<std::unique_ptr<LinkListener>, QString> LinkListener::create(const LocalHistoryLink::PairingKey& key,
                                                                            const QHostAddress& address,
                                                                            std::unique_ptr<ServiceAnnouncer> announcer,
                                                                            std::chrono::milliseconds handshakeDeadline) {
    std::unique_ptr<LinkListener> listener(new LinkListener(LocalHistoryLink::parameters(key), std::move(announcer)));
    PskServer& server = *listener->server_;
    server.setSslConfiguration(listener->parameters_.tls);
    server.setHandshakeTimeout(static_cast<int>(handshakeDeadline.count()));
    server.setMaxPendingConnections(PskServer::unlimited);
    // Connections a flood keeps opening wait in the system's queue until accepted; a full queue drops
    // the phone's request to connect, and the phone asks again only a second or more later.
    server.setListenBacklogSize(PskServer::listenBacklog);
    if (!server.listen(address, 0)) {
        return std::unexpected(server.errorString());
    }
    LinkListener* self = listener.get();
    connect(&server, &QSslServer::preSharedKeyAuthenticationRequired, self,
            [self](QSslSocket*, QSslPreSharedKeyAuthenticator* authenticator) {
                // Without a key the handshake fails: only a peer with our identity gets one.
                if (authenticator->identity() == self->parameters_.identity) {
                    authenticator->setPreSharedKey(self->parameters_.key);
                }
            });
    // The server queues a socket once its handshake is done, that is once the peer proved the key.
    connect(&server, &QTcpServer::pendingConnectionAvailable, self, [self, &server] {
        while (server.hasPendingConnections()) {
            auto* socket = static_cast<QSslSocket*>(server.nextPendingConnection());
            emit self->newConnection(std::make_shared<SslLinkConnection>(socket));
        }
    });
    connect(self->announcer_.get(), &ServiceAnnouncer::registered, self, &LinkListener::ready);
    connect(self->announcer_.get(), &ServiceAnnouncer::failed, self, &LinkListener::failed);
    return listener;
}

void LinkListener::start() {
    announcer_->announce(QString::fromUtf8(parameters_.identity), QString::fromUtf8(LocalHistoryLink::serviceType.data(),
                                                                                    LocalHistoryLink::serviceType.size()),
                         server_->serverPort());
}

quint16 LinkListener::port() const { return server_->serverPort(); }

}  // namespace hushtally

#include "LinkListener.moc"
