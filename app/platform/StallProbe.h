#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>

namespace hushtally {

// Measures how long the event loop of the thread it lives on stays away while a piece of work runs:
// a 1 ms timer notes each time it gets to run, and the longest gap between two turns (or between the
// last turn and `stop`) is the longest time the window could not have drawn a frame. Benchmarks and
// tests use it to show that work which should run on a worker does not hold the main thread.
class StallProbe : public QObject {
    Q_OBJECT

public:
    explicit StallProbe(QObject* parent = nullptr);

    // Starts measuring afresh.
    void start();
    // Stops measuring; the longest gap seen since `start`.
    std::chrono::nanoseconds stop();
    std::chrono::nanoseconds longestGap() const { return longest_; }

private:
    void noteTurn();

    QTimer timer_;
    QElapsedTimer clock_;
    std::chrono::nanoseconds lastTurn_{0};
    std::chrono::nanoseconds longest_{0};
};

}  // namespace hushtally
