// Without a GPU scene graph the aura is left out quietly; the page background and the glow stay.
#include "kit/KitModule.h"
#include "kit/MacTheme.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace hushtally {
namespace {

TEST(AuraSoftware, GlowWithoutSurfaceOrMessage) {
    // Remembered because the setting holds for the whole process and later tests in it would
    // otherwise draw in software too.
    const QSGRendererInterface::GraphicsApi previous = QQuickWindow::graphicsApi();
    // The choice has to be made before the window sets up its scene graph; afterwards it would
    // have no effect on it.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // The message handler is a plain function pointer, so its lambda cannot capture anything and
    // needs a static list. Since the list lives on between runs of the test, it is emptied first.
    static QStringList messages;
    messages.clear();
    const QtMessageHandler handler = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type != QtDebugMsg && type != QtInfoMsg) messages << message;
    });
    {
        // The inner block destroys the window and the engine before the old handler returns, so
        // warnings given while they are torn down are caught as well.
        QQmlEngine engine;
        Kit::registerModule(engine);
        QQmlComponent component(&engine);
        component.setData(R"(
import QtQuick
import Hushtally.Kit
Window {
    width: 300; height: 200; color: "red"
    AuraBackground { anchors.fill: parent; tone: 6; animates: true }
}
)",
                          QUrl(QStringLiteral("qrc:/software/Scene.qml")));
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
        ASSERT_TRUE(window) << component.errorString().toStdString();
        QSignalSpy swapped(window.get(), &QQuickWindow::frameSwapped);
        window->show();
        ASSERT_TRUE(swapped.wait(10000));
        EXPECT_EQ(window->rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
        bool hasSurface = false;
        // Searches the whole item tree, not just the direct children, so a surface nested deep
        // inside the background would be found.
        for (const QQuickItem* item : window->contentItem()->findChildren<QQuickItem*>()) hasSurface |= item->objectName() == QStringLiteral("auraSurface");
        EXPECT_FALSE(hasSurface);
        const QImage image = window->grabWindow().convertToFormat(QImage::Format_RGB32);
        const QRgb background = MacTheme::background().rgb();
        EXPECT_NE(image.pixel(295, 3), background) << "the gold glow in the top-right corner";
        // The window itself is red, so finding the page colour in the bottom-left corner proves
        // that AuraBackground painted it. The glow must not reach that far.
        EXPECT_EQ(image.pixel(5, 195), background);
    }
    qInstallMessageHandler(handler);
    QQuickWindow::setGraphicsApi(previous);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QStringLiteral(" | ")).toStdString();
}

}  // namespace
}  // namespace hushtally
