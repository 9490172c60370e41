#include "link/LinkListener.h"

#include "link/PskServer.h"

#include <QSslCipher>
#include <QSslPreSharedKeyAuthenticator>

#include <sys/resource.h>

#include <limits>

namespace hushtally {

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

namespace {

// Connections a flood keeps opening wait in the system's queue until accepted; a full queue drops the
// phone's request to connect, and the phone asks again only a second or more later. The system caps
// it (`net.core.somaxconn`, 4096 by default).
constexpr int listenBacklog = 4096;

std::uint64_t descriptorLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return std::numeric_limits<std::uint64_t>::max();
    }
    return limit.rlim_cur;
}

}  // namespace

LinkListener::LinkListener(LocalHistoryLink::Parameters parameters, std::unique_ptr<ServiceAnnouncer> announcer,
                           std::chrono::milliseconds handshakeDeadline, std::optional<QHostAddress> phoneAddress)
    : parameters_(std::move(parameters)),
      server_(std::make_unique<PskServer>(places(), handshakeDeadline, std::move(phoneAddress))),
      announcer_(std::move(announcer)) {
    connect(server_.get(), &PskServer::phoneAddressProved, this, &LinkListener::phoneAddressProved);
}

LocalHistoryLink::HandshakePlaces LinkListener::places() { return LocalHistoryLink::placesWithin(descriptorLimit()); }

LinkListener::~LinkListener() = default;

std::expected<std::unique_ptr<LinkListener>, QString> LinkListener::create(const LocalHistoryLink::PairingKey& key,
                                                                            const QHostAddress& address,
                                                                            std::unique_ptr<ServiceAnnouncer> announcer,
                                                                            std::chrono::milliseconds handshakeDeadline,
                                                                            std::optional<QHostAddress> phoneAddress) {
    std::unique_ptr<LinkListener> listener(new LinkListener(LocalHistoryLink::parameters(key), std::move(announcer),
                                                            handshakeDeadline, std::move(phoneAddress)));
    PskServer& server = *listener->server_;
    server.setSslConfiguration(listener->parameters_.tls);
    // The server's own count starts when a handshake does; its places end each connection earlier, at
    // the deadline counted from acceptance.
    server.setHandshakeTimeout(static_cast<int>(handshakeDeadline.count()));
    server.setMaxPendingConnections(PskServer::unlimited);
    server.setListenBacklogSize(listenBacklog);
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

