#include "link/AvahiServiceAnnouncer.h"

#include <QLoggingCategory>
#include <QTimer>

#include <avahi-client/client.h>
#include <avahi-client/publish.h>
#include <avahi-common/error.h>

namespace hushtally {
namespace {

Q_LOGGING_CATEGORY(logAnnouncer, "hushtally.Hushtally.phone-history")

void clientCallback(AvahiClient* client, AvahiClientState state, void* announcer) {
    static_cast<AvahiServiceAnnouncer*>(announcer)->clientChanged(client, state);
}

void groupCallback(AvahiEntryGroup* group, AvahiEntryGroupState state, void* announcer) {
    static_cast<AvahiServiceAnnouncer*>(announcer)->groupChanged(group, state);
}

QString errorText(int error) { return QString::fromUtf8(avahi_strerror(error)); }

}  // namespace

AvahiServiceAnnouncer::AvahiServiceAnnouncer() = default;

AvahiServiceAnnouncer::~AvahiServiceAnnouncer() { release(); }

void AvahiServiceAnnouncer::release() {
    // Freeing the client frees its entry group; the daemon withdraws the service.
    if (client_ != nullptr) avahi_client_free(client_);
    client_ = nullptr;
    group_ = nullptr;
}

void AvahiServiceAnnouncer::announce(const QString& name, const QString& type, quint16 port) {
    release();
    failed_ = false;
    name_ = name.toUtf8();
    type_ = type.toUtf8();
    port_ = port;
    // Without the daemon at the start there is nobody to announce to: that is reported at once.
    connectToDaemon(0);
}

void AvahiServiceAnnouncer::connectToDaemon(int flags) {
    int error = 0;
    // The callback may run inside this call already, before client_ is set: it works on the client
    // it is given.
    client_ = avahi_client_new(poll_.poll(), static_cast<AvahiClientFlags>(flags), &clientCallback, this, &error);
    if (client_ == nullptr) {
        fail(QStringLiteral("Cannot reach the Avahi daemon (%1); is avahi-daemon running?").arg(errorText(error)));
    }
}

void AvahiServiceAnnouncer::clientChanged(AvahiClient* client, int state) {
    if (failed_) return;
    switch (state) {
    case AVAHI_CLIENT_S_RUNNING:
        publish(client);
        break;
    case AVAHI_CLIENT_S_COLLISION:
    case AVAHI_CLIENT_S_REGISTERING:
        // The host's own name is being settled again; the daemon withdrew our entries and they go
        // back once it runs again.
        if (group_ != nullptr) avahi_entry_group_reset(group_);
        break;
    case AVAHI_CLIENT_FAILURE:
        if (avahi_client_errno(client) == AVAHI_ERR_DISCONNECTED) {
            qCInfo(logAnnouncer) << "The Avahi daemon went away; the service is announced again when it is back.";
            reconnectLater();
        } else {
            fail(QStringLiteral("The Avahi client failed (%1).").arg(errorText(avahi_client_errno(client))));
        }
        break;
    default:  // connecting: waiting for the daemon to come back
        break;
    }
}

void AvahiServiceAnnouncer::reconnectLater() {
    // Not from inside the client's own callback: the library is still using the client there.
    QTimer::singleShot(0, this, [this] {
        if (failed_) return;
        release();
        connectToDaemon(AVAHI_CLIENT_NO_FAIL);
    });
}

void AvahiServiceAnnouncer::publish(AvahiClient* client) {
    if (group_ == nullptr) {
        group_ = avahi_entry_group_new(client, &groupCallback, this);
        if (group_ == nullptr) {
            fail(QStringLiteral("The service cannot be registered (%1).").arg(errorText(avahi_client_errno(client))));
            return;
        }
    }
    if (!avahi_entry_group_is_empty(group_)) return;
    // No automatic renaming: the phone knows only this name, so a taken one fails.
    const int added =
        avahi_entry_group_add_service(group_, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, AvahiPublishFlags{}, name_.constData(),
                                      type_.constData(), nullptr, nullptr, port_, nullptr);
    if (added == AVAHI_ERR_COLLISION) {
        fail(QStringLiteral("The service name %1 is already taken on the network.").arg(QString::fromUtf8(name_)));
        return;
    }
    if (added < 0) {
        fail(QStringLiteral("The service cannot be registered (%1).").arg(errorText(added)));
        return;
    }
    if (const int committed = avahi_entry_group_commit(group_); committed < 0) {
        fail(QStringLiteral("The service cannot be registered (%1).").arg(errorText(committed)));
    }
}

void AvahiServiceAnnouncer::groupChanged(AvahiEntryGroup* group, int state) {
    if (failed_) return;
    switch (state) {
    case AVAHI_ENTRY_GROUP_ESTABLISHED:
        // From the event loop: a receiver may drop the announcer, which must not happen inside
        // Avahi's callback.
        QTimer::singleShot(0, this, [this] {
            if (!failed_) emit registered();
        });
        break;
    case AVAHI_ENTRY_GROUP_COLLISION:
        fail(QStringLiteral("The service name %1 is already taken on the network.").arg(QString::fromUtf8(name_)));
        break;
    case AVAHI_ENTRY_GROUP_FAILURE: {
        AvahiClient* client = avahi_entry_group_get_client(group);
        const int error = avahi_client_errno(client);
        // A daemon that went away is the client's affair: it announces again once the daemon is back.
        if (error != AVAHI_ERR_DISCONNECTED) {
            fail(QStringLiteral("The service registration failed (%1).").arg(errorText(error)));
        }
        break;
    }
    default:  // not yet committed, or registering
        break;
    }
}

void AvahiServiceAnnouncer::fail(const QString& reason) {
    if (failed_) return;
    failed_ = true;
    qCWarning(logAnnouncer).noquote() << reason;
    // From the event loop: this may be inside one of Avahi's callbacks, and a receiver may drop the
    // announcer.
    QTimer::singleShot(0, this, [this, reason] {
        release();
        emit failed(reason);
    });
}

}  // namespace hushtally
