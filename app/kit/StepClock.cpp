#include "kit/StepClock.h"

namespace hushtally {

StepClock::StepClock(QObject* parent) : QObject(parent) {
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

void StepClock::setCount(int count) {
    if (count < 1 || count == count_) return;
    count_ = count;
    emit countChanged();
    if (phase_ >= count_) {
        phase_ = 0;
        emit phaseChanged();
    }
}

void StepClock::step() {
    phase_ = (phase_ + 1) % count_;
    emit phaseChanged();
}

}  // namespace hushtally
