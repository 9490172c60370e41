#include "shell/FrameGate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQuickWindow>
#include <QThread>

namespace hushtally {

FrameGate::FrameGate(QQuickWindow& window, int longestHoldMs, int longestDrawMs)
    : QObject(&window), window_(&window), longestDrawMs_(longestDrawMs) {
    longestHold_.setSingleShot(true);
    longestHold_.setInterval(longestHoldMs);
    connect(&longestHold_, &QTimer::timeout, this, &FrameGate::holdExpired);
    // On the render thread; the window stops it before its children (this gate) go.
    // A frame the render thread draws on its own (an animator's step) is not synchronised first.
    // A loop that draws on the window's own thread (Qt's basic and software loops) never has that
    // thread wait for another, and Qt's software loop swaps only a frame that painted something:
    // such a frame holds nothing, or a frame that painted nothing would hold the next request for
    // `longestDraw`.
    connect(&window, &QQuickWindow::afterSynchronizing, this, [this] {
        if (!drawsOnWindowThread()) drawing_ = true;
    }, Qt::DirectConnection);
    connect(&window, &QQuickWindow::beforeRendering, this, [this] {
        if (drawsOnWindowThread()) return;
        drawing_ = true;
        rendering_ = true;
    }, Qt::DirectConnection);
    connect(&window, &QQuickWindow::frameSwapped, this, [this] {
        drawing_ = false;
        rendering_ = false;
        QMetaObject::invokeMethod(this, &FrameGate::swapped, Qt::QueuedConnection);
    }, Qt::DirectConnection);
    window.installEventFilter(this);
}

bool FrameGate::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::UpdateRequest || watched != window_ || releasing_) return false;
    if (!drawing_) return false;
    if (!holding_) {
        holding_ = true;
        ++held_;
        heldFor_.start();
        longestHold_.start();
    }
    return true;
}

bool FrameGate::drawsOnWindowThread() const { return QThread::currentThread() == thread(); }

void FrameGate::holdExpired() {
    // The frame being drawn will be swapped: asking now would only have this thread wait for it.
    if (rendering_ && heldFor_.elapsed() < longestDrawMs_) {
        longestHold_.start();
        return;
    }
    release();
}

void FrameGate::swapped() {
    if (holding_) release();
}

void FrameGate::release() {
    if (!holding_ || !window_) return;
    holding_ = false;
    longestHold_.stop();
    // Handed over at once: asking for it again would wait out the platform's request delay.
    releasing_ = true;
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(window_, &request);
    releasing_ = false;
}

}  // namespace hushtally
