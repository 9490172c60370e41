// The program's window draws only for a real change: frames counted over idle stretches in the test
// display (OpenGL, as the program draws), on the demo window with its three data pages built. With
// the aura moving, every frame is one of its 15 a second; drawn in software (as the test display
// draws), with the aura off, the application inactive or the window minimised, no frame at all once
// what changed is drawn.
#include "kit/AuraRenderer.h"
#include "kit/SceneRenderer.h"
#include "platform/defaults/UserDefaults.h"
#include "shell/MacWindowModel.h"
#include "support/QuickItems.h"
#include "window-frames/DemoWindow.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace hushtally {
namespace {

// Frames swapped, counted on whichever thread renders.
class FrameCounter {
public:
    explicit FrameCounter(QQuickWindow* window) {
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [this] { ++frames_; }, Qt::DirectConnection);
    }
    int frames() const { return frames_; }

private:
    std::atomic<int> frames_ = 0;
};

// An X window of another program, on a connection of its own, that takes the keyboard focus: the
// application is then inactive as it is behind any other program's window.
class ForeignFocus {
public:
    ForeignFocus() {
        connection_ = xcb_connect(nullptr, nullptr);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 50, 50, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_map_window(connection_, window_);
        xcb_flush(connection_);
        QElapsedTimer waited;
        waited.start();
        while (!viewable() && waited.elapsed() < 5000) QTest::qWait(20);
        xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_PARENT, window_, XCB_CURRENT_TIME);
        xcb_flush(connection_);
    }
    ~ForeignFocus() { xcb_disconnect(connection_); }
    ForeignFocus(const ForeignFocus&) = delete;
    ForeignFocus& operator=(const ForeignFocus&) = delete;

private:
    bool viewable() const {
        xcb_get_window_attributes_reply_t* reply =
            xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window_), nullptr);
        const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
        free(reply);
        return viewable;
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t window_ = 0;
};

// Waits until the window has drawn what changed: no frame for 300 ms (at most 10 s).
void drawnOut(const FrameCounter& counter) {
    QElapsedTimer waited;
    waited.start();
    int seen = counter.frames();
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < 300 && waited.elapsed() < 10000) {
        QTest::qWait(50);
        if (counter.frames() != seen) {
            seen = counter.frames();
            quiet.restart();
        }
    }
}

// Frames drawn in half an idle second (a running animation draws dozens).
int idleFrames(const FrameCounter& counter) {
    drawnOut(counter);
    const int before = counter.frames();
    QTest::qWait(500);
    return counter.frames() - before;
}

TEST(IdleFrames, OnlyTheMovingAuraDrawsAndOnlyWhileItMoves) {
    // Opened on the Devices page, whose backdrop is always the aura, after visiting the others.
    testing::DemoWindow demo;
    demo.visit({"today", "stats", "devices"});
    ASSERT_TRUE(demo.quick());
    ASSERT_TRUE(QTest::qWaitForWindowActive(demo.quick(), 5000));
    AuraRenderer* aura = demo.quick()->findChild<AuraRenderer*>();
    ASSERT_TRUE(aura) << "OpenGL draws the aura surface";
    FrameCounter counter(demo.quick());

    // The Devices page's history is in and every page is made whole, down to the last list row the
    // engine makes between frames (its figures and its cards are real changes to draw).
    const QQmlIncubationController* incubation = qmlEngine(demo.quick()->contentItem())->incubationController();
    ASSERT_TRUE(incubation);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QQuickItem* content = demo.quick()->contentItem();
            return testing::findItem(content, QStringLiteral("device-sessions")) &&
                   !testing::findItem(content, QStringLiteral("device-history-progress")) &&
                   !testing::isStillLoading(content) && testing::allStagesOpen(content) &&
                   incubation->incubatingObjectCount() == 0;
        },
        10000));

    // The test display rasterizes in software (llvmpipe): active, the aura stands still and nothing
    // is drawn at all.
    EXPECT_FALSE(aura->animates());
    EXPECT_EQ(idleFrames(counter), 0);
    EXPECT_TRUE(WindowRenderer::of(*demo.quick()).known() && WindowRenderer::of(*demo.quick()).software());

    // Drawn by a GPU, the active window's aura moves: no frame beyond its own, at most 15 a second.
    WindowRenderer::of(*demo.quick()).describe(QSGRendererInterface::OpenGL, QStringLiteral("AMD Radeon RX 6700 XT"));
    ASSERT_TRUE(aura->animates());
    QTest::qWait(500);
    int ticks = 0;
    QObject::connect(aura, &AuraRenderer::uniformsChanged, [&ticks] { ++ticks; });
    const int before = counter.frames();
    QTest::qWait(1000);
    const int moving = counter.frames() - before;
    EXPECT_GT(ticks, 0);
    EXPECT_LE(ticks, AuraRenderer::framesPerSecond + 1);
    EXPECT_LE(moving, ticks + 2) << "frames beside the aura's";

    // Minimised: nothing moves.
    demo.quick()->showMinimized();
    EXPECT_FALSE(aura->animates());
    EXPECT_EQ(idleFrames(counter), 0);
    demo.quick()->showNormal();
    EXPECT_TRUE(aura->animates());

    // The aura switched off in the settings: still shown, never moving.
    ASSERT_TRUE(demo.defaults->set("mac.animateAura", DefaultsValue(false)));
    demo.window.model()->selectSidebar(QStringLiteral("today"));
    demo.window.model()->selectSidebar(QStringLiteral("devices"));
    EXPECT_FALSE(aura->animates());
    EXPECT_EQ(idleFrames(counter), 0);
    ASSERT_TRUE(demo.defaults->set("mac.animateAura", DefaultsValue(true)));
    demo.window.model()->selectSidebar(QStringLiteral("today"));
    demo.window.model()->selectSidebar(QStringLiteral("devices"));
    EXPECT_TRUE(aura->animates());

    // Another program's window in front: the application is inactive and nothing moves.
    const ForeignFocus focus;
    ASSERT_TRUE(QTest::qWaitFor([] { return QGuiApplication::applicationState() != Qt::ApplicationActive; }, 5000));
    EXPECT_FALSE(aura->animates());
    EXPECT_EQ(idleFrames(counter), 0);
}

}  // namespace
}  // namespace hushtally
