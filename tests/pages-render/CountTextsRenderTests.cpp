// The counts the window's pages show beside a noun, drawn with OpenGL in every language for a day of one
// session: each screen is kept as a picture, and the texts it shows are checked for the language's
// singular ("1 pair of headphones", not "1 headphones"; "1 Tag", not "1 Tage"; "1 casque").
#include "kit-render/RenderSupport.h"
#include "pages-render/PageScene.h"

#include "pages/DevicesView.h"
#include "pages/MacMonthlyListeningCalendar.h"
#include "pages/StatsView.h"
#include "pages/TodayView.h"
#include "pages/support/DevicesFixtures.h"
#include "pages/support/TodayFixtures.h"
#include "platform/support/LanguageFixture.h"

#include <QQuickItem>
#include <QTest>
#include <QThreadPool>

#include <algorithm>

namespace hushtally {
namespace {

using testing::keep;
using testing::object;
using testing::registerPages;
using testing::Scene;
using testing::WarningsFail;

// What one session on one day shows in a language.
struct CountTexts {
    const char* code;
    QString headphones;    // the Devices page's subtitle, for the one headphone
    QString recordedDays;  // the Devices page's listening tile
    QString sessions;      // the Devices page's list of sessions
    QString sessionUnit;   // beside the figure of the session tiles
    QString dayUnit;       // beside the figure of the longest streak
    QString wornSummary;   // a day's readout on the Stats page and its month's detail
};

const CountTexts everyLanguage[] = {
    {"zh-Hans", "1 副耳机", "1 个有记录日", "1 次", "次", "天", "佩戴 1 次"},
    {"zh-Hant", "1 副耳機", "1 個有記錄日", "1 次", "次", "天", "佩戴 1 次"},
    {"en", "1 pair of headphones", "1 day with records", "1 time", "time", "day", "Worn 1 time"},
    {"de", "1 Kopfhörer", "1 Tag mit Aufzeichnungen", "1-mal", "Mal", "Tag", "1-mal getragen"},
    {"ja", "ヘッドフォン 1 台", "記録のある日 1 日", "1 回", "回", "日", "装着 1 回"},
    {"fr", "1 casque", "1 jour enregistré", "1 fois", "fois", "jour", "Porté 1 fois"},
};

// The texts of the text items that show below `item`.
QStringList shownTexts(QQuickItem* item) {
    QStringList texts;
    if (!item->isVisible()) return texts;
    if (item->inherits("QQuickText")) texts << item->property("text").toString();
    for (QQuickItem* child : item->childItems()) texts << shownTexts(child);
    return texts;
}

bool isLetter(QStringView text, qsizetype at) { return at >= 0 && at < text.size() && text[at].isLetter(); }

// Whether `text` holds `words` as whole words: "1 casque" is not in "1 casques".
bool holdsWords(const QString& text, const QString& words) {
    for (qsizetype at = text.indexOf(words); at >= 0; at = text.indexOf(words, at + 1)) {
        if (!isLetter(text, at - 1) && !isLetter(text, at + words.size())) return true;
    }
    return false;
}

// A text expected on a screen: among the texts shown below the item of that name (the whole scene
// when null), as words within one of them or, for a unit beside a figure, as one whole text.
struct Expected {
    const char* within;
    QString text;
    bool whole = false;
};

Expected words(const char* within, QString text) { return {within, std::move(text), false}; }
Expected unit(const char* within, QString text) { return {within, std::move(text), true}; }

// Whether `one` is among the texts shown below its item; its item's texts when not.
bool isShown(const Scene& scene, const Expected& one, QStringList& texts) {
    QQuickItem* root = one.within ? scene.item(one.within) : scene.window()->contentItem();
    texts = root ? shownTexts(root) : QStringList{};
    return std::ranges::any_of(texts, [&one](const QString& text) { return one.whole ? text == one.text : holdsWords(text, one.text); });
}

// Expects each text on the scene, and keeps its picture. Parts of a page are made a few per frame and
// some wait for work of their own (the month's calendar), which a loaded machine does later: each
// text is waited for before the picture is taken.
void expectShown(const Scene& scene, const QString& picture, const std::vector<Expected>& expected) {
    QStringList texts;
    for (const Expected& one : expected) (void)QTest::qWaitFor([&] { return isShown(scene, one, texts); }, 10000);
    keep(scene.grab(), picture);
    for (const Expected& one : expected) {
        ASSERT_TRUE(!one.within || scene.item(one.within)) << one.within;
        EXPECT_TRUE(isShown(scene, one, texts)) << picture.toStdString() << ": no \"" << one.text.toStdString() << "\" among "
                                                << texts.join(u" | ").toStdString();
    }
}

// Lets the analyses end, and the scene draw what they gave.
void settle() {
    testing::settle();
    QTest::qWait(50);
}

class CountTextsRender : public ::testing::Test {
protected:
    ~CountTextsRender() override { QThreadPool::globalInstance()->waitForDone(); }

    // One headphone worn once, 9:00 to 9:40, on the day the page shows.
    const testing::FixtureDay day{"UTC", 2025, 6, 10};
    ListeningPreview preview() const {
        auto shown = testing::fixturePreview(
            day, day.at(12, 0), testing::FixtureSources{.health = {testing::listened("h1", "pro", day.at(9, 0), day.at(9, 40), 70)}});
        shown.setHeadphones({PreviewHeadphone{"pro", "AirPods Pro"}});
        return shown;
    }
};

TEST_F(CountTextsRender, DevicesPageInEveryLanguage) {
    for (const CountTexts& language : everyLanguage) {
        SCOPED_TRACE(language.code);
        const testing::LanguageFixture chosen("zh-Hans-US", "US", language.code);
        const WarningsFail warnings;
        DevicesView devices(DevicesView::Services{.timer = std::make_unique<testing::ImmediateTimer>()});
        devices.setPreview(preview());
        ASSERT_TRUE(QTest::qWaitFor([&] { return devices.historyReady(); }, 10000));
        const Scene scene(testing::pageScene("DevicesPage", "devices", 1200, 1050),
                          {{QStringLiteral("devicesView"), object(&devices)}}, registerPages);
        settle();
        expectShown(scene, QStringLiteral("counts-devices-%1").arg(QString::fromLatin1(language.code)),
                    {words(nullptr, language.headphones), words(nullptr, language.recordedDays),
                     words(nullptr, language.sessions), unit(nullptr, language.sessionUnit)});
    }
}

TEST_F(CountTextsRender, TodayPageInEveryLanguage) {
    for (const CountTexts& language : everyLanguage) {
        SCOPED_TRACE(language.code);
        const testing::LanguageFixture chosen("zh-Hans-US", "US", language.code);
        const WarningsFail warnings;
        TodayView today(TodayView::Services{[](const std::string&) {}, {}, nullptr});
        today.setPreview(preview());
        const Scene scene(testing::pageScene("TodayPage", "today", 1200, 1200),
                          {{QStringLiteral("todayView"), object(&today)}}, registerPages);
        settle();
        expectShown(scene, QStringLiteral("counts-today-%1").arg(QString::fromLatin1(language.code)),
                    {unit(nullptr, language.sessionUnit)});
    }
}

TEST_F(CountTextsRender, StatsPageInEveryLanguage) {
    for (const CountTexts& language : everyLanguage) {
        SCOPED_TRACE(language.code);
        const testing::LanguageFixture chosen("zh-Hans-US", "US", language.code);
        const WarningsFail warnings;
        StatsView stats(StatsView::Services{});
        stats.setCalendar(std::make_unique<MacMonthlyListeningCalendar>());
        stats.setPreview(preview());
        ASSERT_TRUE(QTest::qWaitFor([&] { return stats.hasReport() && stats.highlights().has_value(); }, 10000));
        // The day's bar pinned: its readout; the month's calendar below shows the day's detail, and the
        // records the longest streak.
        stats.setPinnedDuration(day.start());
        const Scene scene(testing::pageScene("StatsPage", "stats", 1200, 2500), {{QStringLiteral("statsView"), object(&stats)}},
                          registerPages);
        settle();
        expectShown(scene, QStringLiteral("counts-stats-%1").arg(QString::fromLatin1(language.code)),
                    {words("chart-readout", language.wornSummary), words("calendar-card", language.wornSummary),
                     unit("stats-highlights", language.dayUnit)});
    }
}

}  // namespace
}  // namespace hushtally
