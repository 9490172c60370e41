#include "shell/FramePacedIncubation.h"

#include <QQuickWindow>

namespace hushtally {

FramePacedIncubation::FramePacedIncubation(QQuickWindow& window, int budgetMs, int frameWaitMs)
    : QObject(&window), window_(&window), budgetMs_(budgetMs) {
    frameWait_.setSingleShot(true);
    frameWait_.setInterval(frameWaitMs);
    connect(&frameWait_, &QTimer::timeout, this, &FramePacedIncubation::stopWaiting);
    // Both on the render thread, which synchronises, draws and swaps one frame after the other: the
    // count at a swap is the number of the frame swapped. The window stops its render thread before
    // its children (this controller) go.
    connect(&window, &QQuickWindow::afterSynchronizing, this, [this] { ++synchronised_; }, Qt::DirectConnection);
    connect(&window, &QQuickWindow::frameSwapped, this, [this] {
        const std::uint64_t frame = synchronised_.load();
        QMetaObject::invokeMethod(this, [this, frame] { swapped(frame); }, Qt::QueuedConnection);
    }, Qt::DirectConnection);
}

void FramePacedIncubation::incubatingObjectCountChanged(int count) {
    if (count > 0 && awaited_ == 0) postStep();
}

void FramePacedIncubation::swapped(std::uint64_t frame) {
    if (awaited_ != 0 && frame >= awaited_) stopWaiting();
}

void FramePacedIncubation::stopWaiting() {
    awaited_ = 0;
    frameWait_.stop();
    step();
}

void FramePacedIncubation::postStep() {
    if (stepPosted_) return;
    stepPosted_ = true;
    QMetaObject::invokeMethod(this, [this] {
        stepPosted_ = false;
        if (awaited_ == 0) step();
    }, Qt::QueuedConnection);
}

void FramePacedIncubation::step() {
    if (incubatingObjectCount() == 0 || !window_) return;
    ++steps_;
    incubateFor(budgetMs_);
    // No frame is being synchronised while this thread runs the step, so the next one to be is the
    // first to show it. Asked for even when the step changed nothing drawn: its swap is the signal.
    awaited_ = synchronised_.load() + 1;
    frameWait_.start();
    window_->update();
}

}  // namespace hushtally
