// The window's incubation controller under the test display (OpenGL through llvmpipe, where a frame
// takes tens of milliseconds): a page made by an asynchronous loader is made in steps, one per
// frame, finishes in a hidden window too, and leaves the window idle once made.
#include "shell/FramePacedIncubation.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace hushtally {
namespace {

// Hundreds of small items behind one asynchronous loader: more than one step's budget to make.
constexpr const char* heavyPage = R"(
import QtQuick
Window {
    width: 400; height: 300; color: "black"
    Loader {
        objectName: "loader"
        asynchronous: true
        active: false
        anchors.fill: parent
        sourceComponent: Flow {
            Repeater {
                model: 600
                Rectangle {
                    width: 12; height: 12; color: Qt.rgba(index % 7 / 7, 0.5, 0.5, 1)
                    Text { text: index; font.pixelSize: 4; color: "white" }
                }
            }
        }
    }
}
)";

struct PacedWindow {
    PacedWindow() {
        QQmlComponent component(&engine);
        component.setData(heavyPage, QUrl());
        window.reset(qobject_cast<QQuickWindow*>(component.create()));
        EXPECT_TRUE(window) << component.errorString().toStdString();
        if (window) loader = window->findChild<QQuickItem*>(QStringLiteral("loader"));
    }
    ~PacedWindow() { window.reset(); }

    // The loader starts only with the controller in place: without one it makes its item at once.
    void startLoading() {
        incubation = new FramePacedIncubation(*window);
        engine.setIncubationController(incubation);
        loader->setProperty("active", true);
    }
    bool made() const { return loader && loader->property("status").toInt() == 1; }  // Loader.Ready

    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    FramePacedIncubation* incubation = nullptr;
    QQuickItem* loader = nullptr;
};

TEST(FramePacedIncubation, MakesAPageOneStepPerFrameAndThenDrawsNoMore) {
    PacedWindow paced;
    ASSERT_TRUE(paced.window && paced.loader);
    // The steps taken when each frame was synchronised, noted on this thread in order.
    std::vector<int> stepsAtSync;
    std::atomic<int> frames = 0;
    QObject::connect(paced.window.get(), &QQuickWindow::frameSwapped, paced.window.get(), [&] { ++frames; },
                     Qt::DirectConnection);
    // Connected before the controller is made, so each frame is noted before it can lead to a step.
    QObject::connect(paced.window.get(), &QQuickWindow::afterSynchronizing, paced.window.get(), [&] {
        if (paced.incubation) stepsAtSync.push_back(paced.incubation->steps());
    }, Qt::QueuedConnection);
    paced.window->show();
    QTRY_VERIFY_WITH_TIMEOUT(frames > 0, 20000);
    paced.startLoading();
    QTRY_VERIFY_WITH_TIMEOUT(paced.made(), 20000);

    EXPECT_GT(paced.incubation->steps(), 2) << "the page takes several steps";
    // A step waits for the frame that takes over the step before it: never two steps to a frame.
    for (std::size_t k = 1; k < stepsAtSync.size(); ++k) {
        EXPECT_LE(stepsAtSync[k] - stepsAtSync[k - 1], 1) << "between frames " << k - 1 << " and " << k;
    }

    QTest::qWait(300);  // the last step's frame
    const int settled = frames;
    QTest::qWait(500);
    EXPECT_EQ(frames, settled) << "a made page asks for no frame";
}

TEST(FramePacedIncubation, AHiddenWindowStillGetsItsPageMade) {
    PacedWindow paced;
    ASSERT_TRUE(paced.window && paced.loader);
    // Never shown: no frame is drawn, so every step ends by waiting out the frame that does not come.
    paced.startLoading();
    QTRY_VERIFY_WITH_TIMEOUT(paced.made(), 20000);
    EXPECT_GT(paced.incubation->steps(), 1);
}

}  // namespace
}  // namespace hushtally
