/*
 * Backs the abstract battery timer with one QTimer whose timeout is relayed as fired; schedule
 * stops it, sets mode and precision, then starts it, so the latest call wins.
 */
#include "monitoring/BatteryTimer.h"

namespace hushtally {

QtBatteryTimer::QtBatteryTimer(QObject* parent) : BatteryTimer(parent), timer_(this) {
    connect(&timer_, &QTimer::timeout, this, &BatteryTimer::fired);
}

void QtBatteryTimer::schedule(std::chrono::milliseconds interval, bool repeating, std::chrono::milliseconds tolerance) {
    timer_.stop();
    timer_.setSingleShot(!repeating);
    timer_.setTimerType(tolerance >= std::chrono::seconds(30) ? Qt::VeryCoarseTimer : Qt::CoarseTimer);
    timer_.start(interval);
}

void QtBatteryTimer::cancel() { timer_.stop(); }

}  // namespace hushtally
