// The widget host's refresh: for every built widget kind in every family it has (one widget each), a
// timeline from the shared container's snapshot and each entry's model, as the host makes them after
// a reload.
//
// refresh_ratio_to_decode: those timelines and models ÷ the decodes they need (one decode of the
// snapshot per timeline; the Today and Week widgets select no archive images, so no archive decode),
// both from the same bytes in memory, same run. The goal is at most 1.5: the widgets add little to
// reading their file.
#include "platform/Translations.h"
#include "support/BenchSupport.h"
#include "widgets/SnapshotProvider.h"
#include "widgets/TodayWidgetModel.h"
#include "widgets/WeekWidgetModel.h"
#include "widgets/ZoneCalendar.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <limits>

namespace hushtally::bench {
namespace {

std::string fixtureBytes() {
    QFile file(QStringLiteral(HUSHTALLY_SOURCE_DIR "/tests/widgets/fixtures/container/widget-snapshot-v1.json"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

void refresh(benchmark::State& state) {
    keepFreedHeapPages();
    const std::string bytes = fixtureBytes();
    if (bytes.empty()) {
        state.SkipWithError("no fixture snapshot");
        return;
    }
    const auto berlin = *Calendar::gregorian("Europe/Berlin");
    const Date now = *berlin.date(DateComponents{.year = 2025, .month = 3, .day = 10, .hour = 14, .minute = 20});
    const FixedTranslations tables({});
    const WidgetLanguage language{"zh-Hans", "zh-Hans", "zh-Hans", &tables};
    const WidgetFileAccess fromMemory{
        .readSnapshot =
            [&bytes](const std::optional<QString>&) -> std::optional<WidgetSnapshot> {
                auto decoded = Json::decode<WidgetSnapshot>(bytes);
                return decoded ? std::optional(std::move(*decoded)) : std::nullopt;
            },
        .readArchive = [](const std::optional<QString>&, const WidgetArchiveAssets::Selection&)
            -> std::optional<WidgetArchiveAssets> { return std::nullopt; },
    };
    const SnapshotProvider provider(QStringLiteral("memory"), {}, fromMemory);
    const auto kinds = WidgetKinds::all();

    double fastestRefresh = std::numeric_limits<double>::infinity();
    double fastestDecodes = std::numeric_limits<double>::infinity();
    for (auto _ : state) {
        fastestRefresh = std::min(fastestRefresh, secondsOf([&] {
            for (const auto& kind : kinds) {
                for (const WidgetFamily family : kind.families) {
                    const auto timeline = provider.timeline(now, berlin);
                    const Calendar& calendar = zoneCalendar(timeline.timeZone);
                    for (const auto& entry : timeline.entries) {
                        if (kind.kind == WidgetKind::today) {
                            const auto content = TodayWidgetModel::content(entry, family, calendar, language, WidgetAppearance::dark);
                            benchmark::DoNotOptimize(&content);
                        } else {
                            const auto content = WeekWidgetModel::content(entry, family, calendar, language, WidgetAppearance::dark);
                            benchmark::DoNotOptimize(&content);
                        }
                    }
                }
            }
        }));
        fastestDecodes = std::min(fastestDecodes, secondsOf([&] {
            for (const auto& kind : kinds) {
                for (std::size_t family = 0; family < kind.families.size(); ++family) {
                    const auto decoded = Json::decode<WidgetSnapshot>(bytes);
                    benchmark::DoNotOptimize(&decoded);
                }
            }
        }));
    }
    state.counters["refresh_ms"] = fastestRefresh * 1e3;
    state.counters["decodes_ms"] = fastestDecodes * 1e3;
    state.counters["refresh_ratio_to_decode"] = fastestRefresh / fastestDecodes;
}

BENCHMARK(refresh)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
}  // namespace hushtally::bench

BENCHMARK_MAIN();
