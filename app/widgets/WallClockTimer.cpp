/*
 * Puts a timerfd on the realtime clock behind two Qt signals. arm and disarm only set the kernel
 * timer; once the descriptor turns readable, the notifier calls readyRead, which emits fired for
 * an expiry and clockChanged for a cancelled read. If no descriptor could be created, arm and
 * disarm do nothing and no signal comes.
 */
#include "widgets/WallClockTimer.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <sys/timerfd.h>
#include <unistd.h>

namespace hushtally {
namespace {

timespec instantSpec(Date instant) {
    // Before the epoch (never for a widget) means at once: the smallest instant that still fires.
    const double seconds = std::max(instant.unixSeconds(), 0.0);
    const double whole = std::floor(seconds);
    timespec spec{};
    spec.tv_sec = static_cast<time_t>(std::min(whole, 4.0e15));
    spec.tv_nsec = static_cast<long>(std::clamp((seconds - whole) * 1e9, 0.0, 999999999.0));
    // A zero it_value would disarm the timer, so the epoch itself becomes one nanosecond after it.
    if (spec.tv_sec == 0 && spec.tv_nsec == 0) spec.tv_nsec = 1;
    return spec;
}

}  // namespace

WallClockTimer::WallClockTimer(QObject* parent) : QObject(parent) {
    descriptor_ = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (descriptor_ < 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(descriptor_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &WallClockTimer::readyRead);
}

WallClockTimer::~WallClockTimer() {
    // The notifier goes before the descriptor is closed, so it never watches a closed or reused
    // number.
    notifier_.reset();
    if (descriptor_ >= 0) ::close(descriptor_);
}

void WallClockTimer::arm(Date instant) {
    if (descriptor_ < 0) return;
    itimerspec spec{};
    spec.it_value = instantSpec(instant);
    timerfd_settime(descriptor_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec, nullptr);
}

void WallClockTimer::disarm() {
    if (descriptor_ < 0) return;
    const itimerspec spec{};
    timerfd_settime(descriptor_, 0, &spec, nullptr);
}

void WallClockTimer::readyRead() {
    std::uint64_t expirations = 0;
    // Reading also clears the readable state; otherwise the notifier would activate again and
    // again.
    const ssize_t got = ::read(descriptor_, &expirations, sizeof expirations);
    if (got < 0 && errno == ECANCELED) {
        emit clockChanged();
        return;
    }
    if (got == sizeof expirations) emit fired();
}

}  // namespace hushtally
