#pragma once

#include <chrono>
#include <functional>
#include <memory>

class QTimer;

namespace hushtally {

// A call waiting for its time. Destroying the handle cancels the call if it has not run yet; a call
// may destroy its own handle while it runs.
class ScheduledCall {
public:
    virtual ~ScheduledCall() = default;
};

// The time the widget writer reads and the waits it schedules, on the main thread. Elapsed time comes
// from a monotonic clock, never from the wall clock: setting the wall clock back must not hold a
// reload back. Tests run the writer in virtual time through a fake.
class WriterClock {
public:
    virtual ~WriterClock() = default;
    virtual std::chrono::milliseconds monotonicNow() const = 0;
    // Runs `call` on the main thread after `delay`.
    [[nodiscard]] virtual std::unique_ptr<ScheduledCall> after(std::chrono::milliseconds delay,
                                                               std::function<void()> call) = 0;
};

// The boot-time clock (it keeps counting while the computer sleeps, so a reload spacing measured
// across a suspend counts the sleep) and Qt's timers. Qt's timers run on the monotonic clock, which
// pauses in suspend: a wait that spans a suspend ends that much later. The first write after waking
// reloads on time anyway, since the spacing it computes counts the sleep.
class SystemWriterClock : public WriterClock {
public:
    std::chrono::milliseconds monotonicNow() const override;
    std::unique_ptr<ScheduledCall> after(std::chrono::milliseconds delay, std::function<void()> call) override;
};

}  // namespace hushtally
