// Every text a widget shows has a finished translation in every table: each kind in each family is
// drawn with its content and its two prompts while the look-ups are recorded. The counts the widgets
// show beside a noun take the language's singular for one.
#include "WidgetPictureSupport.h"

#include "formats/WidgetSnapshot.h"
#include "platform/Translations.h"
#include "platform/support/RecordingTranslations.h"
#include "widgets/ConfiguredContent.h"
#include "widgets/WidgetKinds.h"
#include "widgets/WidgetViewModel.h"

#include <QDir>

#include <gtest/gtest.h>

namespace hushtally {
namespace {

using testing::berlin;
using testing::fixtureNow;
using testing::renderer;
using testing::widgetFixture;

// One recorder serves all the kinds, families and states, so its findings are read only after the
// last picture. The kind's content is made once and reused for each of its families.
TEST(WidgetTexts, EveryTextAWidgetShowsHasAFinishedTranslationInEveryTable) {
    testing::RecordingTranslations tables;
    const WidgetLanguage english{"en", "en", "en", &tables};
    const Calendar calendar = berlin();
    for (const WidgetKindInfo& info : WidgetKinds::all()) {
        const WidgetEntry content =
            ConfiguredContent::source(info.kind, {}, widgetFixture, calendar, WidgetFileAccess::storage(), [] { return fixtureNow(); })
                .timeline(fixtureNow(), calendar)
                .entries.front();
        for (const WidgetFamily family : info.families) {
            for (const WidgetEntryState state :
                 {WidgetEntryState::content, WidgetEntryState::placeholder, WidgetEntryState::needsSync}) {
                WidgetViewModel model(info.kind, family);
                model.setLanguage(english);
                model.setClock([] { return fixtureNow(); });
                // The two prompts carry neither snapshot nor pictures, so only their own texts are
                // looked up.
                model.setEntry(state == WidgetEntryState::content ? content : WidgetEntry{fixtureNow(), state, nullptr, nullptr},
                               "Europe/Berlin");
                // Rendering is needed for more than the null check: texts that are looked up only
                // while drawing get recorded this way too.
                EXPECT_FALSE(renderer().render(model, WidgetKinds::familySize(family).toSize()).isNull()) << info.identifier;
            }
        }
    }
    // Guards the check below, which would also pass if nothing had been looked up.
    EXPECT_GT(tables.keys().size(), 20u) << "the widgets showed their texts";
    // Comparing with an empty set, rather than testing for emptiness, makes a failure print the
    // texts that lack a translation.
    EXPECT_EQ(tables.untranslated(), std::set<std::string>{});
}

// A headphone worn once today, on the only day of its records.
WidgetEntry wornOnceToday() {
    const Calendar calendar = berlin();
    auto today = WidgetSnapshot::Day::empty(calendar.startOfDay(fixtureNow()));
    // One session of 40 minutes, 2400 s: it is the day's total and its longest at once, and it
    // fits into the single hour filled below.
    today.duration = 2400;
    today.longest = 2400;
    today.sessionCount = 1;
    today.hourly[9] = 2400;
    today.deviceKey = "pro";
    today.deviceName = "AirPods Pro";
    WidgetSnapshot::ArchiveDevice device;
    device.key = "pro";
    device.name = "AirPods Pro";
    device.accentHex = 0x498ed7;
    const ArchiveRangeStats once{2400, 1, 1, today.start, today.start, 70};
    // The only day of wear lies in today, this week, this month and the total alike, so the four
    // share one set of figures.
    device.today = device.week = device.month = device.total = once;
    // The snapshot says "zh-Hans" in each case, so the other languages' texts can come only from
    // the language set on the model.
    const auto snapshot = std::make_shared<const WidgetSnapshot>(
        WidgetSnapshot{fixtureNow(), "zh-Hans", {today}, std::vector<WidgetSnapshot::ArchiveDevice>{device}});
    return WidgetEntry{fixtureNow(), WidgetEntryState::content, snapshot, nullptr};
}

// Looks at the texts the model hands to the widget, not at pixels: one day and one session have to
// read "1 day" and "1 Tag", not "1 days" and "1 Tage".
TEST(WidgetTexts, ACountOfOneTakesTheLanguagesSingular) {
    struct Case {
        const char* code;
        QString archive;  // the archive's line of days and sessions
        QString ranking;  // the ranking's headline, up to its duration
    };
    // The headlines stop before the duration, so its format can change without touching these
    // lines.
    const Case cases[] = {
        {"zh-Hans", QStringLiteral("佩戴了 1 天 · 1 次"), QStringLiteral("今日 1 次 · 最长 ")},
        {"zh-Hant", QStringLiteral("佩戴了 1 天 · 1 次"), QStringLiteral("今日 1 次 · 最長 ")},
        {"en", QStringLiteral("Worn 1 day · 1 time"), QStringLiteral("1 session today · longest ")},
        {"de", QStringLiteral("1 Tag getragen · 1-mal"), QStringLiteral("Heute 1 Sitzung · längste ")},
        {"ja", QStringLiteral("1 日装着 · 1 回"), QStringLiteral("今日 1 回 · 最長 ")},
        {"fr", QStringLiteral("Porté 1 jour · 1 fois"), QStringLiteral("1 séance aujourd’hui · la plus longue ")},
    };
    const ShippedTranslations tables;
    const QDir pictures(QStringLiteral(HUSHTALLY_WIDGET_PICTURES));
    QDir().mkpath(pictures.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const WidgetLanguage language{c.code, c.code, c.code, &tables};
        // Draws one widget in the case's language, keeps the picture for viewing under a name such
        // as "counts-archive-de.png", and returns the content for the text checks. No reference is
        // compared.
        const auto drawn = [&](WidgetKind kind, WidgetFamily family, const char* name) {
            WidgetViewModel model(kind, family);
            model.setLanguage(language);
            model.setClock([] { return fixtureNow(); });
            model.setEntry(wornOnceToday(), "Europe/Berlin");
            const QImage picture = renderer().render(model, WidgetKinds::familySize(family).toSize());
            // An EXPECT, because the ASSERT forms return without a value and this lambda returns
            // one.
            EXPECT_FALSE(picture.isNull());
            picture.save(pictures.filePath(QStringLiteral("counts-%1-%2.png").arg(QLatin1String(name), QLatin1String(c.code))));
            // Returned by value, so the map outlives the model it came from.
            return model.content();
        };
        EXPECT_EQ(drawn(WidgetKind::archive, WidgetFamily::medium, "archive").value(QStringLiteral("worn")).toString(), c.archive);
        const QString headline = drawn(WidgetKind::ranking, WidgetFamily::medium, "ranking").value(QStringLiteral("headline")).toString();
        EXPECT_TRUE(headline.startsWith(c.ranking)) << headline.toStdString();
    }
}

}  // namespace
}  // namespace hushtally
