#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlIncubationController>
#include <QTimer>

#include <atomic>
#include <cstdint>

class QQuickWindow;

namespace hushtally {

// Makes a window's asynchronous loaders' items in steps paced by its frames: a step of at most
// `budget` milliseconds, then a frame is asked for, and the next step waits until that frame (the
// first synchronised after the step) has taken the step's items over to the render thread; it runs
// while the render thread draws them. Qt's own controller steps on a timer whatever the frames do,
// several steps to a frame: with a slow renderer (software OpenGL) each asks for a frame while the
// last is still being drawn. With the window's `FrameGate`, the thread then never waits for the
// render thread.
// Example (25 ms frames): step 8 ms, frame synchronised, next step 8 ms while it is drawn, swap,
// the step's frame synchronised, next step...
// A frame that never comes (the window hidden or minimised) is waited for `frameWait` at most.
class FramePacedIncubation final : public QObject, public QQmlIncubationController {
    Q_OBJECT

public:
    explicit FramePacedIncubation(QQuickWindow& window, int budgetMs = 4, int frameWaitMs = 100);

    // How many steps it has taken, for tests and diagnostics.
    int steps() const { return steps_; }

protected:
    void incubatingObjectCountChanged(int count) override;

private:
    void synchronisedFrame(std::uint64_t frame);
    void stopWaiting();
    void postStep();
    void step();

    QPointer<QQuickWindow> window_;
    int budgetMs_;
    // Frames synchronised so far, counted on the render thread.
    std::atomic<std::uint64_t> synchronised_{0};
    // The frame whose synchronisation the next step waits for; 0 while no step waits.
    std::uint64_t awaited_ = 0;
    int steps_ = 0;
    QTimer frameWait_;
    QTimer stepSoon_;
};

}  // namespace hushtally
