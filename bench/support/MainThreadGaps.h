#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace hushtally::bench {

// The longest the thread that made it went without serving its events: a timer on it ticks every
// 2 ms, and the longest wait between two ticks is kept. The window's thread is the listener's, so a
// listener that holds it up holds up the window as long. What the measuring program itself does on
// the thread (starting the phone's process, waiting for the flood's thread to end) is left out.
class MainThreadGaps {
public:
    MainThreadGaps() {
        ticks_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticks_, &QTimer::timeout, [this] { longest_ = std::max(longest_, since_.restart()); });
        since_.start();
        ticks_.start(2);
    }

    template <class Work>
    void leavingOut(Work work) {
        longest_ = std::max(longest_, since_.elapsed());
        work();
        since_.restart();
    }

    qint64 longestMilliseconds() const { return std::max(longest_, since_.elapsed()); }

private:
    QTimer ticks_;
    QElapsedTimer since_;
    qint64 longest_ = 0;
};

}  // namespace hushtally::bench
