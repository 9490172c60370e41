#pragma once

#include "link/AvahiEventLoopPoll.h"
#include "link/ServiceAnnouncer.h"

#include <QByteArray>

struct AvahiClient;
struct AvahiEntryGroup;

namespace hushtally {

// Announces the service through the Avahi daemon's client library, on the event loop of the thread
// that makes it. A phone looks for exactly the announced name, so the name is never changed: a name
// that another service holds, or no daemon at the start, is a failure. When the daemon restarts, the
// service is announced again as soon as it is back.
class AvahiServiceAnnouncer : public ServiceAnnouncer {
    Q_OBJECT

public:
    AvahiServiceAnnouncer();
    ~AvahiServiceAnnouncer() override;

    void announce(const QString& name, const QString& type, quint16 port) override;

    // Avahi's callbacks.
    void clientChanged(AvahiClient* client, int state);
    void groupChanged(AvahiEntryGroup* group, int state);

private:
    void connectToDaemon(int flags);
    void publish(AvahiClient* client);
    void reconnectLater();
    void fail(const QString& reason);
    void release();

    AvahiEventLoopPoll poll_;
    AvahiClient* client_ = nullptr;
    AvahiEntryGroup* group_ = nullptr;
    QByteArray name_;
    QByteArray type_;
    quint16 port_ = 0;
    bool failed_ = false;
};

}  // namespace hushtally
