#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <atomic>

class QQuickWindow;

namespace hushtally {

// Holds the window's request for its next frame while the render thread is still drawing the last
// one, and hands it over when that frame is swapped. Qt's threaded render loop otherwise has the
// window's thread wait inside the request until the render thread is free: with a slow renderer
// (software OpenGL, 20-40 ms a frame) every change made while a frame is drawn (an item made, a
// figure set, the aura's step) held the window's thread for the rest of that frame.
// Example: a frame synchronised at 0 ms and swapped at 30; a change at 10 asks for a frame; the
// request is answered at 30 instead of blocking the thread from 15 to 30.
// A frame that is synchronised but never swapped (nothing changed, so nothing was drawn) holds a
// request for `longestHold` at most. A frame the render thread has begun to draw holds it until its
// swap however long that takes (llvmpipe compiling the shaders of a material's first use, a large
// page's first picture: hundreds of milliseconds), up to `longestDraw` in case its swap never comes.
class FrameGate final : public QObject {
    Q_OBJECT

public:
    explicit FrameGate(QQuickWindow& window, int longestHoldMs = 50, int longestDrawMs = 2000);

    // Requests held so far, for tests and diagnostics.
    int held() const { return held_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Called from the rendering signals: whether the frame is drawn on the window's thread.
    bool drawsOnWindowThread() const;
    void swapped();
    void holdExpired();
    void release();

    QPointer<QQuickWindow> window_;
    // Set on the render thread from a frame's synchronisation until its swap.
    std::atomic<bool> drawing_{false};
    // Set on the render thread once it has begun to draw a frame, until its swap.
    std::atomic<bool> rendering_{false};
    int longestDrawMs_;
    QElapsedTimer heldFor_;
    bool holding_ = false;
    bool releasing_ = false;
    int held_ = 0;
    QTimer longestHold_;
};

}  // namespace hushtally
