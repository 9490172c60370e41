#include "link/LinkListener.h"

#include <QSslCipher>
#include <QSslPreSharedKeyAuthenticator>
#include <QSslServer>

namespace hushtally {

// A TLS server that reports each socket at its TCP accept, before the handshake.
class PskServer : public QSslServer {
    Q_OBJECT

public:
    using QSslServer::QSslServer;

signals:
    void accepted(QSslSocket* socket);

protected:
    void incomingConnection(qintptr descriptor) override {
        QSslServer::incomingConnection(descriptor);
        // The server makes the socket as its newest child; a descriptor it could not take leaves
        // none behind, and the descriptor was closed.
        const auto sockets = findChildren<QSslSocket*>(Qt::FindDirectChildrenOnly);
        for (auto it = sockets.rbegin(); it != sockets.rend(); ++it) {
            if ((*it)->socketDescriptor() == descriptor) {
                emit accepted(*it);
                return;
            }
        }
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
                                                                            int handshakeTimeoutMilliseconds) {
    std::unique_ptr<LinkListener> listener(new LinkListener(LocalHistoryLink::parameters(key), std::move(announcer)));
    PskServer& server = *listener->server_;
    server.setSslConfiguration(listener->parameters_.tls);
    server.setHandshakeTimeout(handshakeTimeoutMilliseconds);
    if (!server.listen(address, 0)) {
        return std::unexpected(server.errorString());
    }
    LinkListener* self = listener.get();
    connect(&server, &PskServer::accepted, self, [self](QSslSocket* socket) {
        connect(socket, &QSslSocket::preSharedKeyAuthenticationRequired, self,
                [self](QSslPreSharedKeyAuthenticator* authenticator) {
                    // Without a key the handshake fails: only a peer with our identity gets one.
                    if (authenticator->identity() == self->parameters_.identity) {
                        authenticator->setPreSharedKey(self->parameters_.key);
                    }
                });
        emit self->newConnection(std::make_shared<SslLinkConnection>(socket));
    });
    // The server queues each socket again once its handshake is done; the connection already owns it.
    connect(&server, &QTcpServer::pendingConnectionAvailable, self, [&server] {
        while (server.hasPendingConnections()) server.nextPendingConnection();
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
