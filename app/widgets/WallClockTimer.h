#pragma once

#include "base/Date.h"

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace hushtally {

// One alarm at a wall-clock instant. Qt's timers count time the machine is awake, so after a suspend
// they fire late; this one is a CLOCK_REALTIME timer that fires at the instant itself, and it reports
// when the clock is set (by hand, by NTP, across a resume that corrects it) so the caller can look
// again at what is due.
class WallClockTimer : public QObject {
    Q_OBJECT

public:
    explicit WallClockTimer(QObject* parent = nullptr);
    ~WallClockTimer() override;

    bool isValid() const { return descriptor_ >= 0; }
    // Replaces any earlier alarm; an instant already past fires at once.
    void arm(Date instant);
    void disarm();

signals:
    void fired();
    // The clock was set: every wall-clock plan may be off.
    void clockChanged();

private:
    void readyRead();

    int descriptor_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace hushtally
