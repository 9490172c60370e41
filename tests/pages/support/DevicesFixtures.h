#pragma once

#include "pages/DelayTimer.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <chrono>
#include <functional>

namespace hushtally::testing {

// Starts the delayed work at once (the Devices page's history, its pictures): nothing waits, and
// nothing moves the layout while a test measures it.
class ImmediateTimer final : public DelayTimer {
public:
    void start(std::chrono::milliseconds, std::function<void()> fire) override { fire(); }
    void stop() override {}
};

// Lets every analysis that was started end and its result reach the page.
inline void settle() {
    for (int round = 0; round < 6; ++round) {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace hushtally::testing
