#pragma once

#include "monitoring/BatteryTimer.h"
#include "monitoring/PowerSourceReader.h"

#include "platform/support/PlatformTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <chrono>
#include <optional>
#include <vector>

namespace hushtally::testing {

// Readings handed out as the test sets them; counts the passes.
class FakePowerSources : public PowerSourceReader {
public:
    std::vector<HeadphoneBattery::Reading> readings() override {
        ++passes;
        return current;
    }
    void change(std::vector<HeadphoneBattery::Reading> readings) {
        current = std::move(readings);
        emit powerSourcesChanged();
    }

    std::vector<HeadphoneBattery::Reading> current;
    int passes = 0;
};

// Remembers what was scheduled; the test fires it.
class FakeTimer : public BatteryTimer {
public:
    struct Scheduled {
        std::chrono::milliseconds interval;
        bool repeating;
        std::chrono::milliseconds tolerance;
    };
    void schedule(std::chrono::milliseconds interval, bool repeating, std::chrono::milliseconds tolerance) override {
        scheduled = Scheduled{interval, repeating, tolerance};
        ++scheduleCount;
    }
    void cancel() override {
        scheduled.reset();
        ++cancelCount;
    }
    void fire() { emit fired(); }

    std::optional<Scheduled> scheduled;
    int scheduleCount = 0;
    int cancelCount = 0;
};

// Runs the event loop for a while, for checks that something does not happen.
inline void processEventsFor(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace hushtally::testing
