#include "shell/FramePacedIncubation.h"

#include <QQuickWindow>

namespace hushtally {

FramePacedIncubation::FramePacedIncubation(QQuickWindow& window, int budgetMs, int frameWaitMs)
    : QObject(&window), window_(&window), budgetMs_(budgetMs) {
    frameWait_.setSingleShot(true);
    frameWait_.setInterval(frameWaitMs);
    connect(&frameWait_, &QTimer::timeout, this, &FramePacedIncubation::stopWaiting);
    // A timer of its own rather than a posted call: the step does not run in the same turn as the
    // posted events before it (the frame's hand-over among them), so neither adds to the other.
    stepSoon_.setSingleShot(true);
    stepSoon_.setInterval(0);
    connect(&stepSoon_, &QTimer::timeout, this, [this] {
        if (awaited_ == 0) step();
    });
    // On the render thread, the window's thread waiting: the count is the number of the frame just
    // synchronised. The window stops its render thread before its children (this controller) go.
    connect(&window, &QQuickWindow::afterSynchronizing, this, [this] {
        const std::uint64_t frame = ++synchronised_;
        QMetaObject::invokeMethod(this, [this, frame] { synchronisedFrame(frame); }, Qt::QueuedConnection);
    }, Qt::DirectConnection);
}

void FramePacedIncubation::incubatingObjectCountChanged(int count) {
    if (count > 0 && awaited_ == 0) postStep();
}

void FramePacedIncubation::synchronisedFrame(std::uint64_t frame) {
    if (awaited_ != 0 && frame >= awaited_) stopWaiting();
}

void FramePacedIncubation::stopWaiting() {
    awaited_ = 0;
    frameWait_.stop();
    postStep();
}

void FramePacedIncubation::postStep() {
    if (!stepSoon_.isActive()) stepSoon_.start();
}

void FramePacedIncubation::step() {
    if (incubatingObjectCount() == 0 || !window_) return;
    ++steps_;
    incubateFor(budgetMs_);
    // No frame is being synchronised while this thread runs the step, so the next one to be is the
    // first to show it. Asked for even when the step changed nothing drawn: its synchronisation is the
    // signal.
    awaited_ = synchronised_.load() + 1;
    frameWait_.start();
    window_->update();
}

}  // namespace hushtally
