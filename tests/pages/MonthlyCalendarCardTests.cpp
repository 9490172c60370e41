// The calendar card's QML over its model: clicks reach the model's actions, and only where they may.
#include "kit/support/QtWarningsFail.h"
#include "pages/MacMonthlyListeningCalendar.h"
#include "pages/PagesModule.h"
#include "pages/support/CalendarFixtures.h"
#include "platform/support/LanguageFixture.h"
#include "support/QuickItems.h"

#include <QImage>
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

using testing::findItem;

// Puts the card in a real window, so that clicks and drawing pass through Qt Quick itself. The
// calendar is borrowed and has to outlive the scene; the tests declare it first for that reason.
class CardScene {
public:
    // `cardProperties`: further QML bindings of the card.
    explicit CardScene(MacMonthlyListeningCalendar& calendar, const QByteArray& cardProperties = {}) {
        // The module has to be registered before the component is compiled, since its imports are
        // resolved then.
        Pages::registerModule(engine_);
        // Set before create, because the card's model binding reads this name as it is built. The
        // engine does not take ownership of the calendar.
        engine_.rootContext()->setContextProperty(QStringLiteral("calendarModel"), &calendar);
        QQmlComponent component(&engine_);
        component.setData("import QtQuick\nimport Hushtally.Kit\nimport Hushtally.Pages\n"
                          "Window { width: 640; height: 1000\n"
                          "  MonthlyListeningCalendarCard { x: 20; y: 20; width: 600; model: calendarModel; " +
                              cardProperties + " } }",
                          QUrl(QStringLiteral("qrc:/test/Calendar.qml")));
        window_.reset(qobject_cast<QQuickWindow*>(component.create()));
        if (!window_) {
            ADD_FAILURE() << component.errorString().toStdString();
            return;
        }
        window_->show();
        // Waits until the window is on screen, as clicks and grabs need one that is exposed.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }

    QQuickItem* item(const QString& name) const { return window_ ? findItem(window_->contentItem(), name) : nullptr; }
    QImage grab() const { return window_ ? window_->grabWindow() : QImage(); }

    // Clicks the middle of the item in scene coordinates. A missing item fails the test and ends
    // this function, but the calling test carries on. The item is looked up on each click, so no
    // pointer to a day cell is kept across a change of month.
    void click(const QString& name) const {
        QQuickItem* target = item(name);
        ASSERT_TRUE(target) << name.toStdString();
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(window_.get(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }

private:
    // Members are destroyed in reverse order, so the window and its items go before the engine
    // they depend on. Keep this order.
    QQmlEngine engine_;
    std::unique_ptr<QQuickWindow> window_;
};

TEST(MonthlyCalendarCard, ClicksSelectDaysAndStepMonths) {
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    const testing::QtWarningsFail warnings;
    MacMonthlyListeningCalendar calendar;
    calendar.setPreview(ListeningPreview::demo());
    // The month has to be settled before the scene is built, so that the card opens with its
    // figures and not with the loading state.
    ASSERT_TRUE(testing::settled(calendar));
    const CardScene scene(calendar);
    QQuickItem* date = scene.item(QStringLiteral("calendar-selection-date"));
    ASSERT_TRUE(date);
    EXPECT_EQ(date->property("text").toString(), "11月29日星期日");
    EXPECT_FALSE(scene.item(QStringLiteral("calendar-return-to-current"))->isEnabled());
    EXPECT_EQ(scene.item(QStringLiteral("calendar-month"))->property("text").toString(), "2026年11月");

    scene.click(QStringLiteral("calendar-day-3"));
    EXPECT_EQ(date->property("text").toString(), "11月3日星期二");
    scene.click(QStringLiteral("calendar-day-30"));  // not yet begun
    EXPECT_EQ(date->property("text").toString(), "11月3日星期二");

    scene.click(QStringLiteral("calendar-previous"));
    EXPECT_EQ(scene.item(QStringLiteral("calendar-month"))->property("text").toString(), "2026年10月");
    EXPECT_EQ(date->property("text").toString(), "10月1日星期四");
    // Lets October finish loading before the next click, so that the return starts from a settled
    // month.
    ASSERT_TRUE(testing::settled(calendar));
    scene.click(QStringLiteral("calendar-return-to-current"));
    EXPECT_EQ(scene.item(QStringLiteral("calendar-month"))->property("text").toString(), "2026年11月");
    EXPECT_EQ(date->property("text").toString(), "11月29日星期日");
    ASSERT_TRUE(testing::settled(calendar));
    // Blanks carry no name and no day.
    EXPECT_FALSE(scene.item(QStringLiteral("calendar-day-31")));
}

// The day's mood line draws its emoji in colour (the emoji font), its words around it: today's calm
// face in the demo.
TEST(MonthlyCalendarCard, MoodLineDrawsItsEmojiInColour) {
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    const testing::QtWarningsFail warnings;
    MacMonthlyListeningCalendar calendar;
    calendar.setPreview(ListeningPreview::demo());
    ASSERT_TRUE(testing::settled(calendar));
    const CardScene scene(calendar);
    QQuickItem* mood = scene.item(QStringLiteral("calendar-selection-mood"));
    ASSERT_TRUE(mood);
    EXPECT_EQ(calendar.moodLine(), "心情 · 😌 平静");
    const QImage image = scene.grab();
    // Aligned outwards to whole pixels, so that the edges of the line are searched too.
    const QRect line = mood->mapRectToScene(QRectF(0, 0, mood->width(), mood->height())).toAlignedRect();
    ASSERT_FALSE(line.isEmpty());
    int coloured = 0;
    for (int y = line.top(); y <= line.bottom(); ++y) {
        for (int x = line.left(); x <= line.right(); ++x) {
            // The loop walks logical pixels while the image holds device pixels, hence the factor:
            // at a ratio of 2, point (10, 5) reads pixel (20, 10).
            const QColor colour = image.pixelColor(QPoint(x, y) * image.devicePixelRatio());
            // Grey text has no hue and little saturation, so the saturation limit drops the words
            // and their smoothed edges. What is left has to be fairly bright with a hue of 30 to
            // 60, the yellow of the face.
            if (colour.hsvSaturation() > 90 && colour.value() > 120 && colour.hue() >= 30 && colour.hue() <= 60) ++coloured;
        }
    }
    EXPECT_GT(coloured, 30) << "a yellow face, not an outline";
}

// A missing item gives an invalid colour, which equals no real one, so a failed lookup breaks an
// equality check instead of crashing.
QColor colorOf(const QQuickItem* item) { return item ? item->property("color").value<QColor>() : QColor(); }

// A page text colour reaches the numbers, short texts and weekday initials, today's number included;
// the status lines keep their secondary style.
TEST(MonthlyCalendarCard, PageTextColour) {
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    const testing::QtWarningsFail warnings;
    MacMonthlyListeningCalendar calendar;
    // Disabled before the preview arrives, so no load starts. Both status lines therefore keep
    // their loading texts and can be compared with the page colour.
    calendar.setEnabled(false);  // stays loading
    calendar.setPreview(ListeningPreview::demo());
    const CardScene scene(calendar, "MacData.textColor: \"#ff8800\"");
    const QColor page("#ff8800");
    QQuickItem* today = scene.item(QStringLiteral("calendar-day-29"));
    QQuickItem* past = scene.item(QStringLiteral("calendar-day-3"));
    ASSERT_TRUE(today && past);
    EXPECT_EQ(colorOf(findItem(today, QStringLiteral("day-number"))), page);
    EXPECT_EQ(colorOf(findItem(past, QStringLiteral("day-number"))), page);
    EXPECT_EQ(colorOf(findItem(past, QStringLiteral("day-duration"))), page);
    EXPECT_EQ(colorOf(scene.item(QStringLiteral("calendar-weekday"))), page);
    EXPECT_EQ(colorOf(scene.item(QStringLiteral("calendar-month"))), page);
    EXPECT_NE(colorOf(scene.item(QStringLiteral("calendar-status"))), page);
    EXPECT_NE(colorOf(scene.item(QStringLiteral("calendar-day-status"))), page);
    EXPECT_EQ(scene.item(QStringLiteral("calendar-day-status"))->property("text").toString(), "正在读取当天记录…");
}

}  // namespace
}  // namespace hushtally
