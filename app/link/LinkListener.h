#pragma once

#include "link/HandshakePlaces.h"
#include "link/LocalHistoryLink.h"
#include "link/ServiceAnnouncer.h"
#include "link/SslLinkConnection.h"

#include <QHostAddress>
#include <QObject>
#include <QSslConfiguration>

#include <chrono>
#include <expected>
#include <memory>
#include <optional>

namespace hushtally {

class PskServer;

namespace LocalHistoryLink {

// What both ends use: TLS 1.2 only, the one pre-shared-key suite, no certificates; the key's bytes
// as the secret and its identity as the pre-shared-key identity.
struct Parameters {
    QSslConfiguration tls;
    QByteArray identity;
    QByteArray key;
};
Parameters parameters(const PairingKey& key);

}  // namespace LocalHistoryLink

// The computer's side of the link: a TLS listener on a port the system picks, announced under the
// key's identity. `ready` once it listens and the announcement is registered, `failed` when the
// announcement fails. A connection is handed on as `newConnection` only once its handshake proved the
// same identity and key. Until then it is the listener's alone (see PskServer): it ends at the
// handshake deadline counted from its acceptance, it waits in one of `places().waiting` places until
// its client hello is in whole and then takes one of `places().handshakes`; a newcomer takes the place
// of the address that holds the most, never a handshake the phone could still be answering. The
// address from which the key was last proved (`phoneAddressProved`, kept by the caller and given
// again at creation) has places of its own in both stages, which no other address takes. So peers
// without the key, from however many addresses, neither take the receiver's place nor hold the
// listener for long, and whatever they send they do not keep the phone out (README: "Security: the
// phone link on the local network" says what they can still do).
class LinkListener : public QObject {
    Q_OBJECT

public:
    // Within the process's limit of open descriptors.
    static LocalHistoryLink::HandshakePlaces places();

    // Fails when the port cannot be opened. `phoneAddress`: where the key was proved last, if known.
    static std::expected<std::unique_ptr<LinkListener>, QString> create(const LocalHistoryLink::PairingKey& key,
                                                                         const QHostAddress& address,
                                                                         std::unique_ptr<ServiceAnnouncer> announcer,
                                                                         std::chrono::milliseconds handshakeDeadline,
                                                                         std::optional<QHostAddress> phoneAddress = std::nullopt);
    ~LinkListener() override;

    // Announces the service; reports `ready` or `failed`.
    void start();
    quint16 port() const;

signals:
    void ready();
    void failed();
    void newConnection(std::shared_ptr<hushtally::SslLinkConnection> connection);
    // The key was proved from another address than before: the phone's places are there now.
    void phoneAddressProved(const QHostAddress& address);

private:
    LinkListener(LocalHistoryLink::Parameters parameters, std::unique_ptr<ServiceAnnouncer> announcer,
                 std::chrono::milliseconds handshakeDeadline, std::optional<QHostAddress> phoneAddress);

    LocalHistoryLink::Parameters parameters_;
    std::unique_ptr<PskServer> server_;
    std::unique_ptr<ServiceAnnouncer> announcer_;
};

}  // namespace hushtally
