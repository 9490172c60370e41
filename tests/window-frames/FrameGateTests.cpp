// The window's frame gate under the test display (OpenGL through llvmpipe, where a frame takes tens
// of milliseconds): changes made while a frame is drawn wait for its swap, and none is lost.
#include "shell/FrameGate.h"
#include "platform/StallProbe.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace hushtally {
namespace {

constexpr const char* changingScene = R"(
import QtQuick
Window {
    width: 1000; height: 700; color: "black"
    Rectangle { objectName: "swatch"; anchors.fill: parent; color: "#000010" }
    // Enough to draw that a frame takes llvmpipe several milliseconds.
    Flow {
        anchors.fill: parent
        Repeater {
            model: 2000
            Text { text: "frame " + index; color: Qt.rgba(1, 1, 1, 0.5); font.pixelSize: 11 }
        }
    }
}
)";

// The changing scene in a window with its gate, and a swatch that changes colour on a timer.
struct GatedScene {
    GatedScene() {
        QQmlComponent component(&engine);
        component.setData(changingScene, QUrl());
        window.reset(qobject_cast<QQuickWindow*>(component.create()));
        EXPECT_TRUE(window) << component.errorString().toStdString();
        if (!window) return;
        gate = new FrameGate(*window);
        swatch = window->findChild<QQuickItem*>(QStringLiteral("swatch"));
        QObject::connect(&changes, &QTimer::timeout, [this] {
            ++step;
            swatch->setProperty("color", colour());
        });
    }
    QColor colour() const { return QColor(0, (step * 7) % 256, 16); }

    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    FrameGate* gate = nullptr;
    QQuickItem* swatch = nullptr;
    QTimer changes;
    int step = 0;
};

TEST(FrameGate, ChangesMadeWhileAFrameIsDrawnWaitForItAndTheLastIsDrawn) {
    GatedScene scene;
    ASSERT_TRUE(scene.window && scene.swatch);
    // The colour each frame took, read while the window's thread waits for the synchronisation.
    QColor synchronised;
    QObject::connect(scene.window.get(), &QQuickWindow::afterSynchronizing, scene.swatch,
                     [&] { synchronised = scene.swatch->property("color").value<QColor>(); }, Qt::DirectConnection);
    scene.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(scene.window.get()));

    // A change every 2 ms, far more often than llvmpipe draws a frame, until one has come while a
    // frame was being drawn.
    scene.changes.start(2);
    QTRY_VERIFY_WITH_TIMEOUT(scene.gate->held() > 0, 5000);
    QTest::qWait(100);
    scene.changes.stop();

    // The last change goes into a frame: a held request is answered, never dropped.
    QTRY_COMPARE_WITH_TIMEOUT(synchronised, scene.colour(), 3000);
}

// A frame the render thread takes long over (llvmpipe compiling the shaders of a material's first
// use, a large page's first picture): changes made meanwhile wait for its swap without holding the
// window's thread, however long it takes.
TEST(FrameGate, ALongFrameHoldsChangesWithoutStallingTheWindowThread) {
    GatedScene scene;
    ASSERT_TRUE(scene.window && scene.swatch);
    constexpr auto slowFrame = std::chrono::milliseconds(600);
    std::atomic<bool> slowNext = false;
    std::atomic<bool> slowStarted = false;
    std::atomic<int> swaps = 0;
    QObject::connect(scene.window.get(), &QQuickWindow::beforeRendering, scene.swatch, [&] {
        if (!slowNext.exchange(false)) return;
        slowStarted = true;
        std::this_thread::sleep_for(slowFrame);
    }, Qt::DirectConnection);
    QObject::connect(scene.window.get(), &QQuickWindow::frameSwapped, scene.swatch, [&] { ++swaps; },
                     Qt::DirectConnection);
    scene.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(scene.window.get()));
    QTRY_VERIFY_WITH_TIMEOUT(swaps > 0, 5000);

    // The slow frame starts; changes keep coming while it is drawn, and until after its swap.
    slowNext = true;
    scene.swatch->setProperty("color", QColor(1, 2, 3));
    QTRY_VERIFY_WITH_TIMEOUT(slowStarted, 5000);
    const int swapsBefore = swaps;
    StallProbe probe;
    probe.start();
    scene.changes.start(5);
    QTRY_VERIFY_WITH_TIMEOUT(swaps > swapsBefore + 1, 5000);
    scene.changes.stop();
    const auto longest = std::chrono::duration_cast<std::chrono::milliseconds>(probe.stop());

    // Half the frame's time leaves room for a loaded machine; the thread waiting for the frame
    // waits nearly all of it.
    EXPECT_LT(longest.count(), slowFrame.count() / 2) << "the window's thread waited for the render thread";
}

}  // namespace
}  // namespace hushtally
