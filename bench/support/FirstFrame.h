#pragma once

// What a started program reports about its window's first frame, in seconds since it was spawned:
// when the render thread first synchronised the scene, when that frame was rendered and when it was
// swapped; and the longest stall of the window's thread from the first turn of its event loop until
// that frame (a frame it waits for counts with it); and the processor time all its threads had used
// by then and over the first frame (from its synchronisation until it is swapped), which a machine busy
// with other work changes less than the times. Header only, so that the minimal window of
// `bench_startup` links nothing but Qt Quick.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>

namespace hushtally::bench {

inline double monotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Processor time of the whole process so far, in seconds.
inline double processorSeconds() {
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

// Named figures, seconds since the spawn unless the name says otherwise; printed one a line.
using Figures = std::map<std::string, double>;

inline void print(const Figures& figures) {
    for (const auto& [name, value] : figures) std::printf("%s %.6f\n", name.c_str(), value);
    std::fflush(stdout);
}

class FirstFrame {
public:
    FirstFrame(QQuickWindow& window, double spawnedAt) : spawnedAt_(spawnedAt) {
        QObject::connect(&window, &QQuickWindow::beforeSynchronizing, &window, [this] {
            if (synchronised_ == 0) processorAtSyncMs_ = processorSeconds() * 1000;
            note(synchronised_);
        }, Qt::DirectConnection);
        QObject::connect(&window, &QQuickWindow::afterRendering, &window, [this] { note(rendered_); },
                         Qt::DirectConnection);
        QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [this] {
            if (swapped_ == 0) processorMs_ = processorSeconds() * 1000;
            note(swapped_);
        }, Qt::DirectConnection);
        probe_.setTimerType(Qt::PreciseTimer);
        probe_.setInterval(1);
        QObject::connect(&probe_, &QTimer::timeout, &probe_, [this] { turn(); });
        // The first turn of the event loop starts the watch.
        QTimer::singleShot(0, &probe_, [this] {
            sinceTurn_.start();
            probe_.start();
        });
        QObject::connect(&window, &QQuickWindow::frameSwapped, &probe_, [this] {
            if (!probe_.isActive()) return;
            turn();
            probe_.stop();
        }, Qt::QueuedConnection);
    }

    void report(Figures& figures) const {
        figures["first_sync"] = synchronised_;
        figures["first_rendered"] = rendered_;
        figures["first_frame"] = swapped_;
        figures["stall_ms"] = longestStallMs_;
        figures["processor_ms"] = processorMs_;
        figures["first_frame_processor_ms"] = processorMs_ - processorAtSyncMs_;
    }

private:
    void note(std::atomic<double>& moment) const {
        double unset = 0;
        moment.compare_exchange_strong(unset, monotonicSeconds() - spawnedAt_);
    }
    void turn() {
        longestStallMs_ = std::max(longestStallMs_, static_cast<double>(sinceTurn_.nsecsElapsed()) / 1e6);
        sinceTurn_.restart();
    }

    double spawnedAt_;
    mutable std::atomic<double> synchronised_ = 0;
    mutable std::atomic<double> rendered_ = 0;
    mutable std::atomic<double> swapped_ = 0;
    std::atomic<double> processorMs_ = 0;
    std::atomic<double> processorAtSyncMs_ = 0;
    QTimer probe_;
    QElapsedTimer sinceTurn_;
    double longestStallMs_ = 0;
};

}  // namespace hushtally::bench
