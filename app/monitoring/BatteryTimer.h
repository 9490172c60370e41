#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

namespace hushtally {

// The battery monitor's one timer: an hourly one-shot or the repeating live tick. Tests drive a fake.
class BatteryTimer : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Replaces whatever was scheduled.
    virtual void schedule(std::chrono::milliseconds interval, bool repeating, std::chrono::milliseconds tolerance) = 0;
    virtual void cancel() = 0;

signals:
    void fired();
};

// A QTimer: whole-second precision is enough for the hourly timer's 30 s tolerance, 5 % of 10 s for
// the live tick's 1 s.
class QtBatteryTimer : public BatteryTimer {
    Q_OBJECT

public:
    explicit QtBatteryTimer(QObject* parent = nullptr);

    void schedule(std::chrono::milliseconds interval, bool repeating, std::chrono::milliseconds tolerance) override;
    void cancel() override;

private:
    QTimer timer_;
};

}  // namespace hushtally
