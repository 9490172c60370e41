#include "WidgetPictureSupport.h"

#include "widgets/ConfiguredContent.h"
#include "widgets/SnapshotProvider.h"
#include "widgets/WalletCardWidget.h"
#include "widgets/WidgetViewModel.h"
#include "widgets/WidgetsModule.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace hushtally {
namespace {

using testing::berlin;
using testing::expectMatchesReference;
using testing::fixtureNow;
using testing::renderer;
using testing::sourceLanguage;
using testing::widgetFixture;

QImage draw(WidgetKind kind, WidgetFamily family, WidgetAppearance appearance, const WidgetEntry& entry) {
    WidgetViewModel model(kind, family);
    model.setLanguage(sourceLanguage());
    model.setAppearance(appearance);
    model.setEntry(entry, "Europe/Berlin");
    return renderer().render(model, WidgetKinds::familySize(family).toSize()).convertToFormat(QImage::Format_ARGB32);
}

WidgetEntry fixtureEntry() {
    const auto timeline = SnapshotProvider(widgetFixture).timeline(fixtureNow(), berlin());
    return timeline.entries.front();
}

TEST(WidgetPictures, TodayWeekAndThePromptsMatchTheirReferences) {
    struct Case {
        const char* name;
        WidgetKind kind;
        WidgetFamily family;
        WidgetAppearance appearance;
        WidgetEntryState state;
    };
    std::vector<Case> cases;
    for (const auto kind : {WidgetKind::today, WidgetKind::week}) {
        for (const auto family : {WidgetFamily::small, WidgetFamily::medium}) {
            for (const auto appearance : {WidgetAppearance::dark, WidgetAppearance::light}) {
                cases.push_back({"", kind, family, appearance, WidgetEntryState::content});
            }
        }
    }
    cases.push_back({"", WidgetKind::today, WidgetFamily::small, WidgetAppearance::dark, WidgetEntryState::needsSync});
    cases.push_back({"", WidgetKind::week, WidgetFamily::medium, WidgetAppearance::light, WidgetEntryState::placeholder});
    for (const auto& c : cases) {
        const QString name = QStringLiteral("%1-%2-%3-%4")
                                 .arg(c.kind == WidgetKind::today ? QStringLiteral("today") : QStringLiteral("week"),
                                      QString::fromLatin1(WidgetKinds::familyName(c.family)),
                                      c.appearance == WidgetAppearance::dark ? QStringLiteral("dark") : QStringLiteral("light"),
                                      c.state == WidgetEntryState::content     ? QStringLiteral("content")
                                      : c.state == WidgetEntryState::needsSync ? QStringLiteral("needsSync")
                                                                               : QStringLiteral("placeholder"));
        SCOPED_TRACE(name.toStdString());
        WidgetEntry entry = fixtureEntry();
        if (c.state != WidgetEntryState::content) entry = WidgetEntry{fixtureNow(), c.state, nullptr, nullptr};
        expectMatchesReference(name, draw(c.kind, c.family, c.appearance, entry));
    }
}

// Pixels of the stressed bar's bottom colour (the accent): blue well above red. The backdrop's own
// accent glow is too faint to count.
std::vector<int> accentColumns(const QImage& picture, const QRect& area) {
    std::vector<int> columns;
    for (int x = area.left(); x <= area.right(); ++x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const QRgb pixel = picture.pixel(x, y);
            if (qBlue(pixel) - qRed(pixel) > 110) {
                columns.push_back(x);
                break;
            }
        }
    }
    return columns;
}

TEST(WidgetPictures, TheEntrysHourIsTheStressedBar) {
    // The hour bars span the chart's width in 24 slots with 2 points between them.
    struct Case {
        WidgetFamily family;
        double chartLeft;
        double chartWidth;
    };
    for (const auto& c : {Case{WidgetFamily::small, 16, 138}, Case{WidgetFamily::medium, 170, 142}}) {
        SCOPED_TRACE(std::string(WidgetKinds::familyName(c.family)));
        const QImage picture = draw(WidgetKind::today, c.family, WidgetAppearance::dark, fixtureEntry());
        const auto columns = accentColumns(picture, picture.rect());
        ASSERT_FALSE(columns.empty());
        const double slot = (c.chartWidth - 2 * 23) / 24;
        const double left = c.chartLeft + 14 * (slot + 2);
        EXPECT_GE(columns.front(), std::floor(left) - 1);
        EXPECT_LE(columns.back(), std::ceil(left + slot) + 1);
    }
    // After midnight the day is new and empty: no bar is stressed.
    const auto timeline = SnapshotProvider(widgetFixture).timeline(fixtureNow(), berlin());
    const QImage midnight = draw(WidgetKind::today, WidgetFamily::medium, WidgetAppearance::dark, timeline.entries.back());
    EXPECT_TRUE(accentColumns(midnight, midnight.rect()).empty());
}

TEST(WidgetPictures, TheAppearanceSetsTheBackdrop) {
    const QImage dark = draw(WidgetKind::week, WidgetFamily::small, WidgetAppearance::dark, fixtureEntry());
    const QImage light = draw(WidgetKind::week, WidgetFamily::small, WidgetAppearance::light, fixtureEntry());
    EXPECT_LT(qGray(dark.pixel(160, 4)), 60);
    EXPECT_GT(qGray(light.pixel(160, 4)), 200);
}

TEST(WidgetGallery, TheCommandDrawsEveryKindFamilyAppearanceAndPromptWithAnIndex) {
    const QString folder = QStringLiteral(HUSHTALLY_WIDGET_GALLERY);
    QDir(folder).removeRecursively();
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TZ"), QStringLiteral("Europe/Berlin"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(HUSHTALLY_WIDGET_PROGRAM),
                  {QStringLiteral("gallery"), QStringLiteral("--container"), widgetFixture, QStringLiteral("--at"),
                   QStringLiteral("2025-03-10T14:20:00+01:00"), QStringLiteral("--out"), folder});
    ASSERT_TRUE(program.waitForFinished(120000));
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    const QStringList pictures = QDir(folder).entryList({QStringLiteral("*.png")});
    // Per kind its families and settings (Today and Week 2 × 1 each, the spotlight 1 × 2, the band
    // 1 × 3, the archive 4 × 2), two appearances, three entries and two prompts; then the card (two
    // families) and the dial with their two tinted looks, the ranking and the month.
    EXPECT_EQ(pictures.size(), (2 + 2 + 2 + 3 + 8) * 2 * 5 + (2 * 2 * 7 + 2 * 5 + 2 * 7 + 2 * 5));
    QFile index(QDir(folder).filePath(QStringLiteral("index.html")));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QByteArray html = index.readAll();
    for (const QString& picture : pictures) EXPECT_TRUE(html.contains(picture.toUtf8())) << picture.toStdString();
}

// The month, listening card, ranking and dial, drawn with the clock at the fixture's now and in a
// rendering mode.
QImage drawIn(WidgetKind kind, WidgetFamily family, WidgetAppearance appearance, const WidgetEntry& entry,
              WidgetRenderingMode mode = WidgetRenderingMode::fullColor) {
    WidgetViewModel model(kind, family);
    model.setLanguage(sourceLanguage());
    model.setAppearance(appearance);
    model.setRenderingMode(mode);
    model.setClock([] { return fixtureNow(); });
    model.setEntry(entry, "Europe/Berlin");
    return renderer().render(model, WidgetKinds::familySize(family).toSize()).convertToFormat(QImage::Format_ARGB32);
}

// The fixture's first entry as the kind's own provider makes it, archive pictures included.
WidgetEntry fixtureEntryOf(WidgetKind kind) {
    const auto calendar = berlin();
    return ConfiguredContent::source(kind, {}, widgetFixture, calendar, WidgetFileAccess::storage(), [] { return fixtureNow(); })
        .timeline(fixtureNow(), calendar)
        .entries.front();
}

// The entry with its snapshot changed.
WidgetEntry withSnapshot(WidgetEntry entry, const std::function<void(WidgetSnapshot&)>& change) {
    WidgetSnapshot snapshot = *entry.snapshot;
    change(snapshot);
    entry.snapshot = std::make_shared<const WidgetSnapshot>(std::move(snapshot));
    return entry;
}

WidgetSnapshot::Day& fixtureToday(WidgetSnapshot& snapshot) {
    const Date start = berlin().startOfDay(fixtureNow());
    return *std::ranges::find(snapshot.days, start, &WidgetSnapshot::Day::start);
}

TEST(WidgetPictures, MonthCardRankingAndDialMatchTheirReferences) {
    const WidgetEntry afterMidnight = SnapshotProvider(widgetFixture).timeline(fixtureNow(), berlin()).entries.back();
    const WidgetEntry withoutLevel = withSnapshot(fixtureEntry(), [](WidgetSnapshot& snapshot) { fixtureToday(snapshot).averageLevel.reset(); });
    WidgetEntry withoutArtwork = fixtureEntryOf(WidgetKind::ranking);
    withoutArtwork.assets.reset();
    struct Case {
        const char* name;
        WidgetKind kind;
        WidgetFamily family;
        WidgetEntry entry;
        WidgetRenderingMode mode = WidgetRenderingMode::fullColor;
    };
    const std::vector<Case> cases = {
        {"month-large", WidgetKind::month, WidgetFamily::large, fixtureEntryOf(WidgetKind::month)},
        {"walletCard-small", WidgetKind::walletCard, WidgetFamily::small, fixtureEntry()},
        {"walletCard-medium", WidgetKind::walletCard, WidgetFamily::medium, fixtureEntry()},
        {"walletCard-medium-accented", WidgetKind::walletCard, WidgetFamily::medium, fixtureEntry(), WidgetRenderingMode::accented},
        {"walletCard-medium-vibrant", WidgetKind::walletCard, WidgetFamily::medium, fixtureEntry(), WidgetRenderingMode::vibrant},
        {"ranking-medium", WidgetKind::ranking, WidgetFamily::medium, fixtureEntryOf(WidgetKind::ranking)},
        {"ranking-medium-noArtwork", WidgetKind::ranking, WidgetFamily::medium, withoutArtwork},
        {"tunerLevel-small", WidgetKind::tunerLevel, WidgetFamily::small, fixtureEntry()},
        {"tunerLevel-small-noLevel", WidgetKind::tunerLevel, WidgetFamily::small, withoutLevel},
        {"tunerLevel-small-noListening", WidgetKind::tunerLevel, WidgetFamily::small, afterMidnight},
        {"tunerLevel-small-accented", WidgetKind::tunerLevel, WidgetFamily::small, fixtureEntry(), WidgetRenderingMode::accented},
        {"tunerLevel-small-vibrant", WidgetKind::tunerLevel, WidgetFamily::small, fixtureEntry(), WidgetRenderingMode::vibrant},
    };
    for (const auto& c : cases) {
        for (const auto appearance : {WidgetAppearance::dark, WidgetAppearance::light}) {
            const QString name = QString::fromLatin1(c.name) +
                                 (appearance == WidgetAppearance::dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
            expectMatchesReference(name, drawIn(c.kind, c.family, appearance, c.entry, c.mode));
        }
    }
}

TEST(WidgetPictures, TheCardsGrainIsTheSameOnEveryRenderAndStandsOut) {
    const QImage first = drawIn(WidgetKind::walletCard, WidgetFamily::medium, WidgetAppearance::dark, fixtureEntry());
    const QImage second = drawIn(WidgetKind::walletCard, WidgetFamily::medium, WidgetAppearance::dark, fixtureEntry());
    EXPECT_TRUE(first == second);
    // The face is 318 × 120 at (10, 40). Of the grain's dots, the one that covers its pixel most,
    // against its neighbours three points away: the overlay lightens the dark face under it.
    QPoint dot;
    double bestCover = 0;
    for (const QPointF& each : WalletCardWidget::grainDots(QSizeF(318, 120))) {
        const QPointF at = each + QPointF(10, 40);
        const double cover = std::min(std::ceil(at.x()) + 1 - at.x(), 1.0) * std::min(std::ceil(at.y()) + 1 - at.y(), 1.0);
        if (cover > bestCover) {
            bestCover = cover;
            dot = QPoint(static_cast<int>(std::ceil(at.x())), static_cast<int>(std::ceil(at.y())));
        }
    }
    const auto gray = [&](QPoint at) { return qGray(first.pixel(at)); };
    const int neighbours = (gray(dot + QPoint(-3, 0)) + gray(dot + QPoint(3, 0))) / 2;
    EXPECT_GE(gray(dot) - neighbours, 2) << dot.x() << ',' << dot.y() << ' ' << gray(dot) << ' ' << neighbours;
    // The tinted looks draw no face: the card's inside is the widget's base colour.
    const QImage accented = drawIn(WidgetKind::walletCard, WidgetFamily::medium, WidgetAppearance::dark, fixtureEntry(),
                                   WidgetRenderingMode::accented);
    EXPECT_EQ(accented.pixel(dot), WColor::walletBase.resolved(WidgetAppearance::dark).rgba());
}

TEST(WidgetPictures, TheNeedleStandsInTheMiddleInTheTextColour) {
    for (const auto appearance : {WidgetAppearance::dark, WidgetAppearance::light}) {
        const QImage dial = drawIn(WidgetKind::tunerLevel, WidgetFamily::small, appearance, fixtureEntry());
        // The dial panel runs from y 86 to 157 across x 13 … 157; the body stands at x 82.8 … 87.2 from
        // 13 points above the baseline (0.56 of the panel) to 13 below, its stripe left of x 84.7.
        const QColor text = WColor::text.resolved(appearance);
        for (const int y : {115, 125, 135}) {
            const QColor pixel = dial.pixelColor(86, y);
            EXPECT_LE(std::abs(pixel.red() - text.red()) + std::abs(pixel.green() - text.green()) + std::abs(pixel.blue() - text.blue()), 12)
                << y;
        }
    }
}

TEST(WidgetPictures, TodaysCellHasItsOutline) {
    const QImage month = drawIn(WidgetKind::month, WidgetFamily::large, WidgetAppearance::dark, fixtureEntryOf(WidgetKind::month));
    // Down the left edge of the first column only today (the 10th, third row) is outlined.
    int outlined = 0;
    int first = -1;
    for (int y = 110; y < 354; ++y) {
        if (qGray(month.pixel(16, y)) > 150 || qGray(month.pixel(17, y)) > 150) {
            ++outlined;
            if (first < 0) first = y;
        }
    }
    EXPECT_GT(outlined, 20);
    EXPECT_LT(outlined, 50);
    EXPECT_GT(first, 150);
}

TEST(WidgetPictures, TheMonthDrawsTheStickersOfItsDays) {
    // One of the fixture's mood pictures is a disc of this blue, a colour the month draws nowhere else;
    // several days of March show it.
    const QColor moodBlue(154, 196, 227);
    for (const auto appearance : {WidgetAppearance::dark, WidgetAppearance::light}) {
        const QImage month = drawIn(WidgetKind::month, WidgetFamily::large, appearance, fixtureEntryOf(WidgetKind::month));
        int blue = 0;
        for (int y = 0; y < month.height(); ++y) {
            for (int x = 0; x < month.width(); ++x) {
                const QRgb pixel = month.pixel(x, y);
                if (std::abs(qRed(pixel) - moodBlue.red()) <= 3 && std::abs(qGreen(pixel) - moodBlue.green()) <= 3 &&
                    std::abs(qBlue(pixel) - moodBlue.blue()) <= 3) {
                    ++blue;
                }
            }
        }
        EXPECT_GT(blue, 100) << (appearance == WidgetAppearance::dark ? "dark" : "light");
    }
}

TEST(WidgetPictures, BarsShareTheLeadersTrackAndNeverVanish) {
    const WidgetEntry entry = withSnapshot(fixtureEntryOf(WidgetKind::ranking), [](WidgetSnapshot& snapshot) {
        auto& devices = *snapshot.archiveDevices;
        auto tiny = devices.front();
        tiny.key = "usb:tiny";
        tiny.name = "Tiny";
        tiny.week.duration = 1;
        devices.front().week.duration = 36000;
        devices.push_back(tiny);
    });
    const QImage ranking = drawIn(WidgetKind::ranking, WidgetFamily::medium, WidgetAppearance::dark, entry);
    // The bars: in the ranking column, the rows where most pixels stand out from the row four above.
    const auto barPixels = [&](int y, int threshold) {
        std::vector<int> columns;
        for (int x = 200; x < 338; ++x) {
            if (qBlue(ranking.pixel(x, y)) - qBlue(ranking.pixel(x, y - 4)) > threshold) columns.push_back(x);
        }
        return columns;
    };
    int leaderRow = 50;
    for (int y = 50; y < 110; ++y) {
        if (barPixels(y, 30).size() > barPixels(leaderRow, 30).size()) leaderRow = y;
    }
    // The leader's fill spans its track, which ends at the ranking column's right edge (338 − 16).
    const auto leader = barPixels(leaderRow, 30);
    ASSERT_FALSE(leader.empty());
    EXPECT_GT(leader.size(), 90U);
    EXPECT_GE(leader.back(), 320);
    // The second row, 34 points lower: a 1 s fill against ten hours is 3 points.
    const auto tiny = barPixels(leaderRow + 34, 20);
    EXPECT_GE(tiny.size(), 2U);
    EXPECT_LE(tiny.size(), 4U);
    EXPECT_EQ(tiny.front(), leader.front());
}

}  // namespace
}  // namespace hushtally
