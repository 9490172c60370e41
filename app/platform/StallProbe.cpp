/*
 * Finds the longest gap between event loop turns: start clears the state, timer ticks feed
 * noteTurn, and stop adds the last, still open gap.
 */
#include "platform/StallProbe.h"

#include <algorithm>

namespace hushtally {

StallProbe::StallProbe(QObject* parent) : QObject(parent) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    connect(&timer_, &QTimer::timeout, this, &StallProbe::noteTurn);
}

void StallProbe::start() {
    longest_ = std::chrono::nanoseconds{0};
    clock_.start();
    lastTurn_ = std::chrono::nanoseconds{0};
    timer_.start();
}

std::chrono::nanoseconds StallProbe::stop() {
    noteTurn();
    timer_.stop();
    return longest_;
}

void StallProbe::noteTurn() {
    const std::chrono::nanoseconds now{clock_.nsecsElapsed()};
    // Turns at 1, 2 and 40 ms leave 38 ms here.
    longest_ = std::max(longest_, now - lastTurn_);
    lastTurn_ = now;
}

}  // namespace hushtally
