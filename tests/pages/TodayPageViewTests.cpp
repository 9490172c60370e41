/*
 * Loads the QML TodayPage in a real engine and checks what it shows and how it answers a click. A
 * TodayView on the C++ side holds the preview and reaches the page as the context property
 * todayView, which the inline QML binds to the page's today. Items are then looked up by
 * objectName, and a click travels back through the view to the callback in its Services. The view
 * is declared before the engine and the window, so it outlives both.
 */
#include "pages/PagesModule.h"
#include "pages/TodayView.h"
#include "kit/support/QtWarningsFail.h"
#include "platform/support/LanguageFixture.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace hushtally {
namespace {

// Both searches follow QObject ownership to any depth, the first from the content item and the
// second from the window itself. The result is null when neither finds the name, so callers assert
// before they use it.
QQuickItem* findItem(QQuickWindow& window, const QString& name) {
    for (QQuickItem* item : window.contentItem()->findChildren<QQuickItem*>()) {
        if (item->objectName() == name) return item;
    }
    // Items inside a page's scrolling content are the scroller's children, not the window's.
    return window.findChild<QQuickItem*>(name);
}

// The whole headphone column is one button: a click beside the picture opens the headphone once.
TEST(TodayPageView, ClickInTheHeadphoneColumnsEmptyCornerOpensItOnce) {
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    const testing::QtWarningsFail warnings;
    std::vector<std::string> opened;
    TodayView today(TodayView::Services{[&](const std::string& id) { opened.push_back(id); }, {}, nullptr});
    today.setPreview(ListeningPreview::demo());

    QQmlEngine engine;
    Pages::registerModule(engine);
    engine.rootContext()->setContextProperty(QStringLiteral("todayView"), &today);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Hushtally.Pages\n"
                      "Window { width: 1100; height: 900; TodayPage { anchors.fill: parent; today: todayView } }",
                      QUrl(QStringLiteral("qrc:/test/Today.qml")));
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
    ASSERT_TRUE(window) << component.errorString().toStdString();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    QQuickItem* column = findItem(*window, QStringLiteral("today-top-headphone"));
    ASSERT_TRUE(column);
    ASSERT_TRUE(column->isVisible());
    EXPECT_GE(column->width(), 122);
    QQuickItem* artwork = findItem(*window, QStringLiteral("today-top-artwork"));
    ASSERT_TRUE(artwork);
    // Two pixels in from the column's top left. contains() expects the artwork's own coordinates,
    // hence the way through the scene.
    const QPointF corner = column->mapToScene(QPointF(2, 2));
    EXPECT_FALSE(artwork->contains(artwork->mapFromScene(corner))) << "the corner lies beside the picture";
    QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, corner.toPoint());
    // Comparing the whole list checks the count as well as the id: a second handler firing for the
    // same click would leave two entries.
    EXPECT_EQ(opened, std::vector<std::string>{"max"});

    QQuickItem* total = findItem(*window, QStringLiteral("today-total"));
    ASSERT_TRUE(total);
    EXPECT_EQ(total->property("seconds").toDouble(), 13320);
}

// The window may show the page before it hands the page its first preview.
TEST(TodayPageView, APageWithoutAPreviewWaitsForIt) {
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    const testing::QtWarningsFail warnings;
    TodayView today(TodayView::Services{});
    QQmlEngine engine;
    Pages::registerModule(engine);
    engine.rootContext()->setContextProperty(QStringLiteral("todayView"), &today);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Hushtally.Pages\nTodayPage { width: 900; height: 700; today: todayView }",
                      QUrl(QStringLiteral("qrc:/test/Today.qml")));
    std::unique_ptr<QQuickItem> page(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_TRUE(page) << component.errorString().toStdString();
    // Null means that the item is not in the page's object tree yet, not that it is merely hidden.
    // The look-up after setPreview runs without an event loop turn in between.
    EXPECT_FALSE(page->findChild<QQuickItem*>(QStringLiteral("today-total")));
    today.setPreview(ListeningPreview::demo());
    QQuickItem* total = page->findChild<QQuickItem*>(QStringLiteral("today-total"));
    ASSERT_TRUE(total);
    EXPECT_EQ(total->property("seconds").toDouble(), 13320);
}

}  // namespace
}  // namespace hushtally
