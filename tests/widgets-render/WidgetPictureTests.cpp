#include "base/Calendar.h"
#include "platform/Translations.h"
#include "widgets/SnapshotProvider.h"
#include "widgets/WidgetViewModel.h"
#include "widgets/WidgetsModule.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdlib>

namespace hushtally {
namespace {

const QString fixture = QStringLiteral(HUSHTALLY_WIDGET_FIXTURE);
const QString references = QStringLiteral(HUSHTALLY_WIDGET_REFERENCES);
const QString outputs = QStringLiteral(HUSHTALLY_WIDGET_PICTURES);

Calendar berlin() { return *Calendar::gregorian("Europe/Berlin"); }

// 2025-03-10 14:20 in Berlin.
Date fixtureNow() { return *berlin().date(DateComponents{.year = 2025, .month = 3, .day = 10, .hour = 14, .minute = 20}); }

WidgetLanguage sourceLanguage() {
    static const FixedTranslations tables({});
    return WidgetLanguage{"zh-Hans", "zh-Hans", "zh-Hans", &tables};
}

WidgetPictureRenderer& renderer() {
    static WidgetPictureRenderer instance;
    return instance;
}

QImage draw(WidgetKind kind, WidgetFamily family, WidgetAppearance appearance, const WidgetEntry& entry) {
    WidgetViewModel model(kind, family);
    model.setLanguage(sourceLanguage());
    model.setAppearance(appearance);
    model.setEntry(entry, "Europe/Berlin");
    return renderer().render(model, WidgetKinds::familySize(family).toSize()).convertToFormat(QImage::Format_ARGB32);
}

WidgetEntry fixtureEntry() {
    const auto timeline = SnapshotProvider(fixture).timeline(fixtureNow(), berlin());
    return timeline.entries.front();
}

// How far two pictures are apart: the share of pixels whose channels differ by more than a little
// (anti-aliasing and font hinting may move a few), and the picture of where they differ.
struct Comparison {
    double differingShare = 1;
    QImage difference;
};

Comparison compare(const QImage& actual, const QImage& expected) {
    if (actual.size() != expected.size()) return {};
    QImage difference(actual.size(), QImage::Format_ARGB32);
    difference.fill(Qt::black);
    qint64 differing = 0;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb a = actual.pixel(x, y);
            const QRgb e = expected.pixel(x, y);
            const int delta = std::max({std::abs(qRed(a) - qRed(e)), std::abs(qGreen(a) - qGreen(e)),
                                        std::abs(qBlue(a) - qBlue(e)), std::abs(qAlpha(a) - qAlpha(e))});
            if (delta > 40) {
                ++differing;
                difference.setPixel(x, y, qRgb(255, 0, 0));
            }
        }
    }
    return {static_cast<double>(differing) / (actual.width() * actual.height()), difference};
}

TEST(WidgetPictures, TodayWeekAndThePromptsMatchTheirReferences) {
    QDir().mkpath(outputs);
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
        const QImage actual = draw(c.kind, c.family, c.appearance, entry);
        ASSERT_FALSE(actual.isNull());
        actual.save(QDir(outputs).filePath(name + QStringLiteral("-actual.png")));
        const QString referencePath = QDir(references).filePath(name + QStringLiteral(".png"));
        if (!QFile::exists(referencePath) && qEnvironmentVariableIsSet("HUSHTALLY_WRITE_REFERENCES")) {
            actual.save(referencePath);
        }
        const QImage expected(referencePath);
        ASSERT_FALSE(expected.isNull()) << "no reference " << referencePath.toStdString();
        const auto comparison = compare(actual, expected.convertToFormat(QImage::Format_ARGB32));
        comparison.difference.save(QDir(outputs).filePath(name + QStringLiteral("-diff.png")));
        EXPECT_LT(comparison.differingShare, 0.01);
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
    const auto timeline = SnapshotProvider(fixture).timeline(fixtureNow(), berlin());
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
                  {QStringLiteral("gallery"), QStringLiteral("--container"), fixture, QStringLiteral("--at"),
                   QStringLiteral("2025-03-10T14:20:00+01:00"), QStringLiteral("--out"), folder});
    ASSERT_TRUE(program.waitForFinished(120000));
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    const QStringList pictures = QDir(folder).entryList({QStringLiteral("*.png")});
    // Per kind its families and settings (Today and Week 2 × 1 each, the spotlight 1 × 2, the band
    // 1 × 3, the archive 4 × 2), two appearances, three entries and two prompts.
    EXPECT_EQ(pictures.size(), (2 + 2 + 2 + 3 + 8) * 2 * 5);
    QFile index(QDir(folder).filePath(QStringLiteral("index.html")));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QByteArray html = index.readAll();
    for (const QString& picture : pictures) EXPECT_TRUE(html.contains(picture.toUtf8())) << picture.toStdString();
}

}  // namespace
}  // namespace hushtally
