/*
 * A repeating timer advances the phase; stopping it leaves the phase alone, so a restart continues
 * from there.
 */
#include "kit/StepClock.h"

namespace hushtally {

StepClock::StepClock(QObject* parent) : QObject(parent) {
    // Integer division gives 83 ms.
    timer_.setInterval(1000 / stepsPerSecond);
    connect(&timer_, &QTimer::timeout, this, &StepClock::step);
}

void StepClock::setRunning(bool running) {
    if (running == this->running()) return;
    if (running) {
        timer_.start();
    } else {
        timer_.stop();
    }
    emit runningChanged();
}

void StepClock::step() {
    phase_ = (phase_ + 1) % stepsPerTurn;
    emit phaseChanged();
}

}  // namespace hushtally
