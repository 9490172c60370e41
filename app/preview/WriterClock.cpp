/*
 * Supplies the widget writer's real time source: elapsed time read from the system, and delayed
 * calls whose single-shot timer lives as long as the returned handle.
 */
#include "preview/WriterClock.h"

#include <QTimer>

#include <time.h>

namespace hushtally {
namespace {

class TimerCall : public ScheduledCall {
public:
    TimerCall(std::chrono::milliseconds delay, std::function<void()> call) : timer_(new QTimer) {
        timer_->setSingleShot(true);
        timer_->setTimerType(Qt::CoarseTimer);
        QObject::connect(timer_, &QTimer::timeout, timer_, std::move(call));
        timer_->start(delay);
    }
    // The call may end its own handle from inside the timer's signal: the timer goes later.
    ~TimerCall() override {
        timer_->stop();
        timer_->disconnect();
        timer_->deleteLater();
    }

private:
    QTimer* timer_;
};

}  // namespace

std::chrono::milliseconds SystemWriterClock::monotonicNow() const {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    // Fractions of a millisecond are cut off, not rounded: 2 s and 1,999,999 ns give 2001 ms.
    return std::chrono::seconds(now.tv_sec) +
           std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::nanoseconds(now.tv_nsec));
}

std::unique_ptr<ScheduledCall> SystemWriterClock::after(std::chrono::milliseconds delay, std::function<void()> call) {
    return std::make_unique<TimerCall>(delay, std::move(call));
}

}  // namespace hushtally
