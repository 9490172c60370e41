// The widget host's Today and Week widgets fed any snapshot file: truncated, with swapped types, days
// of another zone, hour lists of any length, huge numbers, markup in names. Every request ends in a
// content or needsSync timeline in bounded time, and every figure a model shows is the stored day
// that starts at its entry's day start, or zero.
#include "base/Json.h"
#include "platform/Translations.h"
#include "support/FuzzTarget.h"
#include "widgets/SnapshotProvider.h"
#include "widgets/TodayWidgetModel.h"
#include "widgets/WeekWidgetModel.h"

#include <QFile>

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
}

std::vector<std::string> seeds() {
    std::vector<std::string> seeds;
    QFile fixture(QStringLiteral(HUSHTALLY_SOURCE_DIR "/tests/widgets/fixtures/container/widget-snapshot-v1.json"));
    if (fixture.open(QIODevice::ReadOnly)) seeds.push_back(fixture.readAll().toStdString());
    seeds.push_back(R"({"generatedAt": 0, "languageCode": "en", "days": []})");
    return seeds;
}

}  // namespace hushtally::fuzz
