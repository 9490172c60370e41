/*
 * Registers one service and turns the daemon's answer into a signal. Once announce has registered,
 * a notifier watches the library's socket; when it is readable, DNSServiceProcessResult reads the
 * answer and calls registrationReply from inside itself. Success and failure are both passed on
 * through the event loop, so the service reference stays valid until the library has returned.
 */
#include "link/DnsSdServiceAnnouncer.h"

#include <QTimer>
#include <QtEndian>

#include <dns_sd.h>

namespace hushtally {
namespace {

void DNSSD_API registrationReply(DNSServiceRef, DNSServiceFlags, DNSServiceErrorType error, const char*, const char*,
                                 const char*, void* context) {
    auto* announcer = static_cast<DnsSdServiceAnnouncer*>(context);
    // Reported from the event loop: a receiver may drop the announcer, which must not happen while
    // the library is still inside this call.
    if (error == kDNSServiceErr_NoError) {
        QTimer::singleShot(0, announcer, [announcer] { emit announcer->registered(); });
    } else {
        announcer->fail(QStringLiteral("The service registration failed (%1).").arg(error));
    }
}

}  // namespace

DnsSdServiceAnnouncer::~DnsSdServiceAnnouncer() { release(); }

void DnsSdServiceAnnouncer::release() {
    // The notifier goes first, because deallocating the reference closes the socket it watches.
    notifier_.reset();
    if (service_ != nullptr) {
        DNSServiceRefDeallocate(service_);
        service_ = nullptr;
    }
}

void DnsSdServiceAnnouncer::fail(const QString& reason) {
    // A broken connection can keep the socket readable, which would report the failure again
    // before the queued release runs.
    if (notifier_) notifier_->setEnabled(false);
    QTimer::singleShot(0, this, [this, reason] {
        release();
        emit failed(reason);
    });
}

void DnsSdServiceAnnouncer::announce(const QString& name, const QString& type, quint16 port) {
    release();
    const QByteArray serviceName = name.toUtf8();
    const QByteArray serviceType = type.toUtf8();
    // The library takes the port in network byte order: on a little-endian machine 8080 (0x1F90)
    // is passed as 0x901F.
    const DNSServiceErrorType error =
        DNSServiceRegister(&service_, kDNSServiceFlagsNoAutoRename, kDNSServiceInterfaceIndexAny, serviceName.constData(),
                           serviceType.constData(), nullptr, nullptr, qToBigEndian(port), 0, nullptr,
                           &registrationReply, this);
    if (error != kDNSServiceErr_NoError) {
        // After an error there is no valid reference, so it is cleared before the release queued
        // by fail could deallocate it.
        service_ = nullptr;
        fail(QStringLiteral("The service cannot be registered (%1); is the Avahi daemon running?").arg(error));
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(DNSServiceRefSockFD(service_), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
        if (const DNSServiceErrorType processed = DNSServiceProcessResult(service_); processed != kDNSServiceErr_NoError) {
            fail(QStringLiteral("The service registration ended (%1).").arg(processed));
        }
    });
}

}  // namespace hushtally
