#pragma once

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace hushtally {

// The phase of a stepped busy indicator: while running, it advances one of `count` steps twelve
// times a second on this thread, so the window draws twelve frames a second for it and none while
// it stands. A QML Timer or an animation would instead keep Qt's animation clock, and with it the
// frames, running continuously: with a software renderer each such frame held the window's thread.
class StepClock : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY countChanged)
    Q_PROPERTY(int phase READ phase NOTIFY phaseChanged)

public:
    static inline constexpr int stepsPerSecond = 12;

    explicit StepClock(QObject* parent = nullptr);

    bool running() const { return timer_.isActive(); }
    void setRunning(bool running);
    int count() const { return count_; }
    void setCount(int count);
    // 0 up to `count` - 1; it stays where it was while stopped.
    int phase() const { return phase_; }

signals:
    void runningChanged();
    void countChanged();
    void phaseChanged();

private:
    void step();

    QTimer timer_;
    int count_ = 12;
    int phase_ = 0;
};

}  // namespace hushtally
