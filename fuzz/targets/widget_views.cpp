// The widget host's Today and Week widgets fed any snapshot file: truncated, with swapped types, days
// of another zone, hour lists of any length, huge numbers, markup in names. Every request ends in a
// content or needsSync timeline in bounded time, every figure a model shows is the stored day that
// starts at its entry's day start, or zero, and the view of the shown entry draws.
#include "base/Json.h"
#include "platform/Translations.h"
#include "support/FuzzTarget.h"
#include "widgets/SnapshotProvider.h"
#include "widgets/TodayWidgetModel.h"
#include "widgets/WeekWidgetModel.h"
#include "widgets/WidgetViewModel.h"
#include "widgets/WidgetsModule.h"

#include <QFile>
#include <QGuiApplication>

#include <cmath>

namespace hushtally::fuzz {
namespace {

const Calendar& berlin() {
    static const Calendar calendar = *Calendar::gregorian("Europe/Berlin");
    return calendar;
}

const WidgetLanguage& language() {
    static const FixedTranslations tables({});
    static const WidgetLanguage source{"zh-Hans", "zh-Hans", "zh-Hans", &tables};
    return source;
}

// The stored day an entry shows: the first whose start is the entry's day start.
double storedDuration(const WidgetSnapshot& snapshot, Date date) {
    const Date start = berlin().startOfDay(date);
    for (const auto& day : snapshot.days) {
        if (day.start == start) return day.duration;
    }
    return 0;
}

// The views are drawn as the host's commands draw them: offscreen, by the software renderer, which
// must be chosen before the application exists.
WidgetPictureRenderer& renderer() {
    static int argc = 1;
    static char name[] = "fuzz_widget_views";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* const application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_SCALE_FACTOR", "1");
        WidgetPictureRenderer::selectSoftwareRendering();
        return new QGuiApplication(argc, argv);
    }();
    (void)application;
    static WidgetPictureRenderer renderer;
    return renderer;
}

// Both kinds' views of the shown entry. Drawing is the slow part of a run, so one family per input,
// chosen by the input, and one entry: the others differ only in their date.
void draw(const WidgetTimeline& timeline, std::size_t inputSize) {
    const WidgetFamily family = inputSize % 2 == 0 ? WidgetFamily::small : WidgetFamily::medium;
    const QSize size = WidgetKinds::familySize(family).toSize();
    for (const WidgetKind kind : {WidgetKind::today, WidgetKind::week}) {
        WidgetViewModel model(kind, family);
        model.setLanguage(language());
        model.setEntry(timeline.entries.front(), timeline.timeZone);
        const QImage picture = renderer().render(model, size);
        require(!picture.isNull() && picture.size() == size, "a view that does not draw");
    }
}

}  // namespace

void run(std::string_view input) {
    const WidgetFileAccess fromInput{
        .readSnapshot =
            [input](const std::optional<QString>&) -> std::optional<WidgetSnapshot> {
                auto decoded = Json::decode<WidgetSnapshot>(input);
                return decoded ? std::optional(std::move(*decoded)) : std::nullopt;
            },
        .readArchive = [](const std::optional<QString>&, const WidgetArchiveAssets::Selection&)
            -> std::optional<WidgetArchiveAssets> { return std::nullopt; },
    };
    const SnapshotProvider provider(QStringLiteral("input"), {}, fromInput);
    const Date now = *berlin().date(DateComponents{.year = 2025, .month = 3, .day = 10, .hour = 14, .minute = 20});
    const auto timeline = provider.timeline(now, berlin());
    require(!timeline.entries.empty(), "an empty timeline");
    for (const auto& entry : timeline.entries) {
        require(entry.state == WidgetEntryState::content || entry.state == WidgetEntryState::needsSync,
                "a timeline entry that is neither content nor needsSync");
        require((entry.state == WidgetEntryState::content) == (entry.snapshot != nullptr), "a snapshot in the wrong state");
        for (const WidgetFamily family : {WidgetFamily::small, WidgetFamily::medium}) {
            const auto today = TodayWidgetModel::content(entry, family, berlin(), language(), WidgetAppearance::dark);
            const double expected = entry.snapshot ? storedDuration(*entry.snapshot, entry.date) : 0;
            require(today.seconds == expected || (std::isnan(today.seconds) && std::isnan(expected)),
                    "Today shows a figure of another day");
            require(today.bars.size() == 24, "Today draws another number of hours");
            for (const auto& bar : today.bars) require(bar.height >= 2 && bar.height <= 66, "an hour bar outside its chart");

            const auto week = WeekWidgetModel::content(entry, family, berlin(), language(), WidgetAppearance::dark);
            require(week.columns.size() <= 7, "more than seven days in a week");
            for (const auto& column : week.columns) {
                require(column.bar.height >= 2 && column.bar.height <= 70, "a day bar outside its chart");
            }
        }
    }
    draw(timeline, input.size());
}

std::vector<std::string> seeds() {
    std::vector<std::string> seeds;
    QFile fixture(QStringLiteral(HUSHTALLY_SOURCE_DIR "/tests/widgets/fixtures/container/widget-snapshot-v1.json"));
    if (fixture.open(QIODevice::ReadOnly)) seeds.push_back(fixture.readAll().toStdString());
    seeds.push_back(R"({"generatedAt": 0, "languageCode": "en", "days": []})");
    return seeds;
}

}  // namespace hushtally::fuzz

// Qt's QML engine keeps its objects in memory of its own, which the leak checker does not scan, and
// Qt's libraries are built without frame pointers, so what Qt holds for its caches shows as leaks
// whose stacks end in its libraries (or in fontconfig below them). Those are left out; a leak whose
// stack reaches only our code and the standard library is still a finding.
extern "C" const char* __lsan_default_suppressions() { return "leak:libQt6\nleak:libfontconfig\n"; }
