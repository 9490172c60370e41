/*
 * Supplies the real-time clock for sync: the date comes from the device clock, and a delay is a
 * single-shot timer that finishes a future.
 */
#include "sync/SyncClock.h"

#include "sync/DeviceSyncState.h"

#include <QCoreApplication>
#include <QPromise>
#include <QTimer>

namespace hushtally {

namespace {

class SystemSyncClock final : public SyncClock {
public:
    Date now() const override { return DeviceSyncClock::system().now(); }

    QFuture<void> sleep(std::chrono::milliseconds delay) override {
        // Shared with the timer's callback, so the promise outlives this call.
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        QTimer::singleShot(delay, QCoreApplication::instance(), [promise] { promise->finish(); });
        return promise->future();
    }
};

}  // namespace

std::unique_ptr<SyncClock> SyncClock::system() { return std::make_unique<SystemSyncClock>(); }

}  // namespace hushtally
