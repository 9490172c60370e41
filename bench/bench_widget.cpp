// The widget host's refresh: for every built widget kind in every family it has (one widget each), a
// timeline from the shared container's snapshot and each entry's model, as the host makes them after
// a reload.
//
// refresh_ratio_to_decode: those timelines and models ÷ the decodes they need (one decode of the
// snapshot per timeline, and of the archive with the kind's selection for the month and the ranking,
// which draw archive pictures), both from the same bytes in memory, same run. The goal is at most
// 1.5: the widgets add little to reading their files. The pictures' own decoding at drawn size
// happens where a view is drawn and is not part of the refresh.
#include "platform/Translations.h"
#include "support/BenchSupport.h"
#include "widgets/SnapshotProvider.h"
#include "widgets/TodayWidgetModel.h"
#include "widgets/WeekWidgetModel.h"
#include "widgets/MonthWidget.h"
#include "widgets/RankingWidget.h"
#include "widgets/TunerLevelWidget.h"
#include "widgets/WalletCardWidget.h"
#include "widgets/WidgetImageSelections.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <limits>

namespace hushtally::bench {
namespace {

std::string fixtureBytes(const char* name = "widget-snapshot-v1.json") {
    QFile file(QStringLiteral(HUSHTALLY_SOURCE_DIR "/tests/widgets/fixtures/container/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

// The model a kind's view is made from, as the view model makes it.
void buildContent(WidgetKind kind, const WidgetEntry& entry, WidgetFamily family, const Calendar& calendar,
                  const WidgetLanguage& language, Date now) {
    const auto dark = WidgetAppearance::dark;
    switch (kind) {
        case WidgetKind::today: {
            const auto content = TodayWidgetModel::content(entry, family, calendar, language, dark);
            benchmark::DoNotOptimize(&content);
            return;
        }
        case WidgetKind::week: {
            const auto content = WeekWidgetModel::content(entry, family, calendar, language, dark);
            benchmark::DoNotOptimize(&content);
            return;
        }
        case WidgetKind::walletCard: {
            const auto content = WalletCardWidget::content(entry, family, calendar, language);
            benchmark::DoNotOptimize(&content);
            return;
        }
        case WidgetKind::ranking: {
            const auto content = RankingWidget::content(entry, calendar, language, dark);
            benchmark::DoNotOptimize(&content);
            return;
        }
        case WidgetKind::tunerLevel: {
            const auto content = TunerLevelWidget::content(entry, calendar, language);
            benchmark::DoNotOptimize(&content);
            return;
        }
        case WidgetKind::month: {
            const auto content = MonthWidget::content(entry, now, 338, calendar, language, dark);
            benchmark::DoNotOptimize(&content);
            return;
        }
    }
}

void refresh(benchmark::State& state) {
    keepFreedHeapPages();
    const std::string bytes = fixtureBytes();
    const std::string archiveBytes = fixtureBytes("widget-archive-v1.json");
    if (bytes.empty() || archiveBytes.empty()) {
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
        .readArchive =
            [&archiveBytes](const std::optional<QString>&, const WidgetArchiveAssets::Selection& selection)
            -> std::optional<WidgetArchiveAssets> {
            auto decoded = WidgetArchiveAssets::decode(archiveBytes, selection);
            return decoded ? std::optional(std::move(*decoded)) : std::nullopt;
        },
    };
    const auto kinds = WidgetKinds::all();
    // Each kind's provider, and the archive selection its timeline makes (none for most kinds).
    std::vector<SnapshotProvider> providers;
    std::vector<std::optional<WidgetArchiveAssets::Selection>> selections;
    for (const auto& kind : kinds) {
        auto select = imageSelection(kind.kind, [now] { return now; });
        providers.emplace_back(QStringLiteral("memory"), select, fromMemory);
        std::optional<WidgetArchiveAssets::Selection> selection;
        if (select) selection = select(SnapshotProvider(QStringLiteral("memory"), {}, fromMemory).timeline(now, berlin).entries);
        selections.push_back(selection && !selection->isEmpty() ? selection : std::nullopt);
    }

    double fastestRefresh = std::numeric_limits<double>::infinity();
    double fastestDecodes = std::numeric_limits<double>::infinity();
    for (auto _ : state) {
        fastestRefresh = std::min(fastestRefresh, secondsOf([&] {
            for (std::size_t index = 0; index < kinds.size(); ++index) {
                for (const WidgetFamily family : kinds[index].families) {
                    const auto timeline = providers[index].timeline(now, berlin);
                    const auto calendar = *Calendar::gregorian(timeline.timeZone);
                    for (const auto& entry : timeline.entries) buildContent(kinds[index].kind, entry, family, calendar, language, now);
                }
            }
        }));
        fastestDecodes = std::min(fastestDecodes, secondsOf([&] {
            for (std::size_t index = 0; index < kinds.size(); ++index) {
                for (std::size_t family = 0; family < kinds[index].families.size(); ++family) {
                    const auto decoded = Json::decode<WidgetSnapshot>(bytes);
                    benchmark::DoNotOptimize(&decoded);
                    if (selections[index]) {
                        const auto assets = WidgetArchiveAssets::decode(archiveBytes, selections[index]);
                        benchmark::DoNotOptimize(&assets);
                    }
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
