#pragma once

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace hushtally {

// The phase of a stepped busy indicator, one of twelve steps round a turn: while running, it advances
// one step twelve times a second on this thread, so the window draws twelve frames a second for it
// and none while it stands. A QML Timer or an animation would instead keep Qt's animation clock, and
// with it the frames, running continuously: with a software renderer each such frame held the
// window's thread.
class StepClock : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(int phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(double angle READ angle NOTIFY phaseChanged)

public:
    static inline constexpr int stepsPerSecond = 12;
    static inline constexpr int stepsPerTurn = 12;

    explicit StepClock(QObject* parent = nullptr);

    bool running() const { return timer_.isActive(); }
    void setRunning(bool running);
    // 0 up to `stepsPerTurn` - 1; it stays where it was while stopped.
    int phase() const { return phase_; }
    // The phase as a clockwise angle in degrees from the top: 30 a step.
    double angle() const { return phase_ * 360.0 / stepsPerTurn; }

signals:
    void runningChanged();
    void phaseChanged();

private:
    void step();

    QTimer timer_;
    int phase_ = 0;
};

}  // namespace hushtally
