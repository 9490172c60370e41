/*
 * Drives the devices page through its QML item tree, in windows that are really shown, and reads
 * the results back from both the items and the DevicesView behind them. Tests build the view
 * first, give it a preview, and only then create the QML that binds to it. Input goes in as a
 * mouse click, a window property or an invoked signal; afterwards the view's period or session
 * page, the item geometry and the scroll position are compared. The view is handed to QML by
 * reference and has to outlive the window.
 */
#include "pages/DevicesRules.h"
#include "pages/DevicesView.h"
#include "pages/PagesModule.h"
#include "pages/support/TodayFixtures.h"
#include "kit/support/QtWarningsFail.h"
#include "platform/support/LanguageFixture.h"
#include "support/QuickItems.h"
#include "pages/support/DevicesFixtures.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>

namespace hushtally {
namespace {

using testing::ImmediateTimer;
using testing::settle;

using testing::FixtureDay;
using testing::FixtureSources;
using testing::fixturePreview;
using testing::listened;

// A miss is treated as a null pointer, so the tests assert the result before they use the item.
QQuickItem* findItem(QQuickWindow& window, const QString& name) { return testing::findItem(window.contentItem(), name, true); }

// 25 sessions of "pro" today: three pages.
ListeningPreview manySessions() {
    // The sessions start ten minutes apart and last one minute, so a nine-minute gap keeps
    // neighbours from touching. The last one, i = 24, runs from minute 240 to 241, which is 04:00
    // to 04:01 and well before the preview's noon.
    const FixtureDay day("UTC", 2025, 6, 10);
    std::vector<ListeningRecord> records;
    for (int i = 0; i < 25; ++i) {
        records.push_back(listened("s" + std::to_string(i), "pro", day.at(0, i * 10), day.at(0, i * 10 + 1)));
    }
    return fixturePreview(day, day.at(12, 0), FixtureSources{.mac = records});
}

// Member order matters: the window is declared after the engine, so it is destroyed first, while
// the engine that created its items still exists. The view is not owned here; callers declare it
// before the PageWindow.
struct PageWindow {
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;

    PageWindow(DevicesView& devices, int width, int height) {
        // The module has to be registered before the component is built, or the import of
        // Hushtally.Pages would not resolve.
        Pages::registerModule(engine);
        // Set before create(), because the binding "devices: devicesView" looks the name up in the
        // root context while the page is being created.
        engine.rootContext()->setContextProperty(QStringLiteral("devicesView"), &devices);
        QQmlComponent component(&engine);
        component.setData(QStringLiteral("import QtQuick\nimport Hushtally.Pages\n"
                                         "Window { width: %1; height: %2; color: \"black\"\n"
                                         "  DevicesPage { anchors.fill: parent; devices: devicesView } }")
                              .arg(width)
                              .arg(height)
                              .toUtf8(),
                          QUrl(QStringLiteral("qrc:/test/Devices.qml")));
        // create() hands ownership to the caller. The cast gives null when creation failed, and
        // the unique_ptr then stays empty.
        window.reset(qobject_cast<QQuickWindow*>(component.create()));
        EXPECT_TRUE(window) << component.errorString().toStdString();
        // A constructor cannot use the fatal ASSERT macros, so a failure is recorded above and the
        // window is left null. Tests therefore check page.window before going on.
        if (!window) return;
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
};

TEST(DevicesPageView, ASegmentsBlankPartSelects) {
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    const testing::QtWarningsFail warnings;
    DevicesView devices(DevicesView::Services{});
    devices.setPreview(ListeningPreview::demo());
    PageWindow page(devices, 1200, 800);
    ASSERT_TRUE(page.window);
    // The segments are numbered from 0, so 2 is the third and last one, expected to stand for the
    // whole history.
    QQuickItem* segment = findItem(*page.window, QStringLiteral("device-period-2"));
    ASSERT_TRUE(segment);
    // The corner of the 70 × 26 frame, away from the title in its middle.
    QTest::mouseClick(page.window.get(), Qt::LeftButton, Qt::NoModifier,
                      segment->mapToScene(QPointF(2, 2)).toPoint());
    EXPECT_EQ(devices.period(), DevicePeriod::all);
}

// As the window hosts it: loaded from its file with the view as an initial property, below a host
// that is disabled until its section shows, then shown and hidden again.
TEST(DevicesPageView, LoadedIntoADisabledHostAndShown) {
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    const testing::QtWarningsFail warnings;
    DevicesView devices(DevicesView::Services{});
    devices.setPreview(ListeningPreview::demo());
    // Declared after the view and before the window, so destruction runs window, engine, view, and
    // no item outlives what it is bound to.
    QQmlEngine engine;
    Pages::registerModule(engine);
    engine.rootContext()->setContextProperty(QStringLiteral("devicesView"), &devices);
    QQmlComponent component(&engine);
    // The alias lets the test switch the host through the window's own "current" property.
    // setSource passes the view along with the URL, so the page has it from its creation instead
    // of starting with a null "devices".
    component.setData("import QtQuick\n"
                      "Window { width: 1000; height: 700; property alias current: host.enabled\n"
                      "  Item { id: host; anchors.fill: parent; enabled: false\n"
                      "    Loader { anchors.fill: parent\n"
                      "      Component.onCompleted: setSource(\"qrc:/Hushtally/Pages/DevicesPage.qml\", {\"devices\": devicesView}) } } }",
                      QUrl(QStringLiteral("qrc:/test/Host.qml")));
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
    ASSERT_TRUE(window) << component.errorString().toStdString();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // A Loader that fails still leaves a valid window, so the checks above would pass without a
    // page. Finding the page's item proves that the load succeeded.
    ASSERT_TRUE(findItem(*window, QStringLiteral("devices-page")));
    // The host starts disabled, so the first true is already a change, and the second true covers
    // coming back after being hidden. The loop has no expectation of its own; it relies on the
    // warnings guard.
    for (const bool current : {true, false, true}) {
        window->setProperty("current", current);
        QCoreApplication::processEvents();
    }
}

// The period control in every language: each segment is at least 70 wide, holds its title whole,
// and the titles never touch (English, German and French titles are longer than 70).
TEST(DevicesPageView, PeriodSegmentsHoldTheirTitlesInEveryLanguage) {
    const testing::QtWarningsFail warnings;
    for (const char* language : {"zh-Hans", "zh-Hant", "en", "de", "ja", "fr"}) {
        // Created before the view and the page in each round, so both are built anew under the
        // language being tested.
        const testing::LanguageFixture fixture("zh-Hans-CN", "US", language);
        DevicesView devices(DevicesView::Services{});
        devices.setPreview(ListeningPreview::demo());
        PageWindow page(devices, 1200, 800);
        ASSERT_TRUE(page.window) << language;
        // Lies left of the window's edge, so the first title passes the comparison with its
        // predecessor.
        double previousRight = -1;
        bool anyWider = false;
        for (int index = 0; index < 3; ++index) {
            QQuickItem* segment = findItem(*page.window, QStringLiteral("device-period-%1").arg(index));
            ASSERT_TRUE(segment) << language << index;
            QQuickItem* title = nullptr;
            // property() returns an invalid QVariant for a property the item does not have, which
            // singles out the text child without naming its type.
            for (QQuickItem* child : segment->childItems()) {
                if (child->property("text").isValid()) title = child;
            }
            ASSERT_TRUE(title) << language << index;
            const QRectF frame = segment->mapRectToScene(segment->boundingRect());
            // The implicit width is what the whole text needs, even if the item itself is narrower
            // and cuts it off. Measuring the item's own width would hide a title that does not
            // fit.
            const QRectF text = title->mapRectToScene(QRectF(0, 0, title->implicitWidth(), title->height()));
            EXPECT_GE(frame.width(), DevicesLayoutRules::minimumSegmentWidth) << language << index;
            EXPECT_GE(text.left(), frame.left()) << language << index;
            EXPECT_LE(text.right(), frame.right()) << language << index;
            EXPECT_GT(text.left(), previousRight) << language << index << ": runs into the title before";
            previousRight = text.right();
            anyWider = anyWider || frame.width() > DevicesLayoutRules::minimumSegmentWidth;
        }
        // Shows that segments really grow past the minimum, not just that they reach it.
        if (std::string_view(language) == "en") {
            EXPECT_TRUE(anyWider) << "\"Last 30 days\" needs more than 70";
        }
    }
}

TEST(DevicesPageView, NextPageBringsTheSessionsCardsTopIntoView) {
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    const testing::QtWarningsFail warnings;
    // The same paging step is run in both arrangements, because each scrolls a different item.
    struct Case {
        const char* name;
        int width;
        const char* scroller;
    };
    for (const Case& testCase : {Case{"wide", 1200, "devices-detail-scroll"},
                                 Case{"compact", 600, "devices-compact-scroll"}}) {
        DevicesView devices(DevicesView::Services{.timer = std::make_unique<ImmediateTimer>()});
        devices.setPreview(manySessions());
        settle();
        PageWindow page(devices, testCase.width, 480);
        ASSERT_TRUE(page.window) << testCase.name;
        settle();
        // The session card and its buttons are looked up only once the history has arrived.
        ASSERT_TRUE(devices.historyReady()) << testCase.name;
        QQuickItem* scroller = findItem(*page.window, QString::fromUtf8(testCase.scroller));
        ASSERT_TRUE(scroller) << testCase.name;
        QQuickItem* sessions = findItem(*page.window, QStringLiteral("device-sessions"));
        ASSERT_TRUE(sessions) << testCase.name;
        QQuickItem* next = findItem(*page.window, QStringLiteral("device-session-next"));
        ASSERT_TRUE(next) << testCase.name;
        // The button may lie below the visible part: press it as the keyboard would.
        QMetaObject::invokeMethod(next, "clicked");
        QCoreApplication::processEvents();
        // Pages count from 0, so this is the second of three.
        EXPECT_EQ(devices.shownSessionPage(), 1) << testCase.name;
        const double contentY = scroller->property("contentY").toDouble();
        // The furthest the scroller can go. It is 0 when the content is shorter than the view,
        // where the plain difference would be negative.
        const double maximum =
            std::max(0.0, scroller->property("contentHeight").toDouble() - scroller->height());
        // Mapping into the scrolled content gives a position that does not depend on the current
        // scroll offset, so it can be compared with contentY directly.
        auto* content = qvariant_cast<QQuickItem*>(scroller->property("contentItem"));
        ASSERT_TRUE(content);
        const double top = sessions->mapToItem(content, QPointF(0, 0)).y();
        EXPECT_GT(top, 0) << testCase.name;
        EXPECT_GT(contentY, 0) << testCase.name << ": the card's top was below the visible part";
        // The card's top goes to the view's top unless the content ends too soon. With 1200 of
        // content in a view 480 high, the maximum is 720: a top at 500 gives 500, a top at 900
        // gives 720.
        EXPECT_DOUBLE_EQ(contentY, std::min(top, maximum)) << testCase.name;
    }
}

}  // namespace
}  // namespace hushtally
