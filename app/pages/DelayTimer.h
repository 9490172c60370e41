#pragma once

#include <QTimer>

#include <chrono>
#include <functional>

namespace hushtally {

// A one-shot wait on the main thread. The page waits before it starts a history analysis, so that
// passing through headphones quickly starts none for those passed; tests hand a timer they fire.
class DelayTimer {
public:
    virtual ~DelayTimer() = default;
    // Replaces any wait in progress.
    virtual void start(std::chrono::milliseconds delay, std::function<void()> fire) = 0;
    virtual void stop() = 0;
};

// A precise timer on the monotonic clock: no coalescing slack, and a wall-clock change moves nothing.
class PreciseDelayTimer final : public DelayTimer {
public:
    PreciseDelayTimer() {
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto fire = std::move(fire_)) fire();
        });
    }
    void start(std::chrono::milliseconds delay, std::function<void()> fire) override {
        fire_ = std::move(fire);
        timer_.start(delay);
    }
    void stop() override {
        timer_.stop();
        fire_ = nullptr;
    }

private:
    QTimer timer_;
    std::function<void()> fire_;
};

}  // namespace hushtally
