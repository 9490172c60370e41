// The window's frame gate where Qt Quick draws in software on the window's own thread (the shell
// tests' offscreen platform): Qt's software loop draws some frames that it never swaps.
#include "shell/FrameGate.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace hushtally {
namespace {

// A frame drawn and never swapped (a picture grabbed; the window exposed again without a pending
// update) holds no later change: the change asks for its frame at once, as without the gate. Held,
// it waited the gate's longest draw, two seconds, and so did every change after it until a swap.
TEST(FrameGate, AFrameDrawnInSoftwareWithoutASwapHoldsNoChange) {
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQuick
Window {
    width: 200; height: 100; color: "black"
    Rectangle { objectName: "swatch"; anchors.fill: parent; color: "#000010" }
}
)", QUrl());
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
    ASSERT_TRUE(window) << component.errorString().toStdString();
    auto* swatch = window->findChild<QQuickItem*>(QStringLiteral("swatch"));
    ASSERT_TRUE(swatch);
    std::atomic<int> rendered = 0;
    QColor synchronised;
    QObject::connect(window.get(), &QQuickWindow::beforeRendering, swatch, [&] { ++rendered; }, Qt::DirectConnection);
    QObject::connect(window.get(), &QQuickWindow::afterSynchronizing, swatch,
                     [&] { synchronised = swatch->property("color").value<QColor>(); }, Qt::DirectConnection);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rendered > 0; }, 5000));
    ASSERT_EQ(window->rendererInterface()->graphicsApi(), QSGRendererInterface::Software)
        << "the premise: Qt's software loop draws the window";
    auto* gate = new FrameGate(*window);

    const int before = rendered;
    (void)window->grabWindow();
    ASSERT_GT(rendered, before) << "the picture is a frame of its own";
    swatch->setProperty("color", QColor(Qt::red));
    ASSERT_TRUE(QTest::qWaitFor([&] { return synchronised == QColor(Qt::red); }, 5000));
    EXPECT_EQ(gate->held(), 0);
}

}  // namespace
}  // namespace hushtally
