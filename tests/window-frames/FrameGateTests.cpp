// The window's frame gate under the test display (OpenGL through llvmpipe, where a frame takes tens
// of milliseconds): changes made while a frame is drawn wait for its swap, and none is lost.
#include "shell/FrameGate.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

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

TEST(FrameGate, ChangesMadeWhileAFrameIsDrawnWaitForItAndTheLastIsDrawn) {
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(changingScene, QUrl());
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
    ASSERT_TRUE(window) << component.errorString().toStdString();
    auto* gate = new FrameGate(*window);
    QQuickItem* swatch = window->findChild<QQuickItem*>(QStringLiteral("swatch"));
    ASSERT_TRUE(swatch);
    // The colour each frame took, read while the window's thread waits for the synchronisation.
    QColor synchronised;
    QObject::connect(window.get(), &QQuickWindow::afterSynchronizing, swatch,
                     [&] { synchronised = swatch->property("color").value<QColor>(); }, Qt::DirectConnection);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    // A change every 2 ms, far more often than llvmpipe draws a frame, until one has come while a
    // frame was being drawn.
    int step = 0;
    QTimer changes;
    QObject::connect(&changes, &QTimer::timeout, swatch, [&] {
        ++step;
        swatch->setProperty("color", QColor(0, (step * 7) % 256, 16));
    });
    changes.start(2);
    QTRY_VERIFY_WITH_TIMEOUT(gate->held() > 0, 5000);
    QTest::qWait(100);
    changes.stop();
    const QColor last(0, (step * 7) % 256, 16);

    // The last change goes into a frame: a held request is answered, never dropped.
    QTRY_COMPARE_WITH_TIMEOUT(synchronised, last, 3000);
}

}  // namespace
}  // namespace hushtally
