#include "link/LinkListener.h"

#include <QSslCipher>
#include <QSslPreSharedKeyAuthenticator>
#include <QSslServer>

#include <unistd.h>

#include <algorithm>

namespace hushtally {

// A TLS server that admits a bounded number of handshakes at once: a connection beyond the bound is
// closed at its accept, before any byte is read. Each handshake has the server's deadline of its own.
class PskServer : public QSslServer {
    Q_OBJECT

public:
    using QSslServer::QSslServer;

protected:
    void incomingConnection(qintptr descriptor) override {
        if (handshakesUnderWay() >= LinkListener::maximumHandshakes) {
            ::close(static_cast<int>(descriptor));
            return;
        }
        QSslServer::incomingConnection(descriptor);
    }

private:
    // The server keeps each socket as its child until the handshake is done, and hands it on then.
    qsizetype handshakesUnderWay() const {
        const auto sockets = findChildren<QSslSocket*>(Qt::FindDirectChildrenOnly);
        return std::ranges::count_if(sockets, [](const QSslSocket* socket) {
            return !socket->isEncrypted() && socket->state() != QAbstractSocket::UnconnectedState;
        });
    }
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
