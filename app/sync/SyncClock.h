#pragma once

#include "base/Date.h"

#include <QFuture>

#include <chrono>
#include <memory>
#include <utility>

namespace hushtally {

// Time as cloud sync sees it: the date of a finished pass and the delays between passes. Tests step
// it by hand.
class SyncClock {
public:
    virtual ~SyncClock() = default;
    virtual Date now() const = 0;
    // Finishes on the main thread once `delay` has passed.
    virtual QFuture<void> sleep(std::chrono::milliseconds delay) = 0;

    static std::unique_ptr<SyncClock> system();
};

// Stops the work of one task: it ends silently at its next check.
class SyncTaskToken {
public:
    void cancel() const { *cancelled_ = true; }
    bool isCancelled() const { return *cancelled_; }

private:
    std::shared_ptr<bool> cancelled_ = std::make_shared<bool>(false);
};

}  // namespace hushtally
