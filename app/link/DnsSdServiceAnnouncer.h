#pragma once

#include "link/ServiceAnnouncer.h"

#include <QSocketNotifier>

#include <memory>

using DNSServiceRef = struct _DNSServiceRef_t*;

namespace hushtally {

// Bonjour through Avahi's dns_sd library, driven by the event loop through the library's socket. The
// name is registered without automatic renaming: a name taken by another service, or no Avahi
// daemon, is a failure, since a phone looks for exactly this name.
class DnsSdServiceAnnouncer : public ServiceAnnouncer {
    Q_OBJECT

public:
    DnsSdServiceAnnouncer() = default;
    ~DnsSdServiceAnnouncer() override;

    void announce(const QString& name, const QString& type, quint16 port) override;

    // Reports the failure from the event loop and stops announcing.
    void fail(const QString& reason);

private:
    void release();

    DNSServiceRef service_ = nullptr;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace hushtally
