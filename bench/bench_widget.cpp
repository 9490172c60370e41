// The widget host's refresh: for every built widget kind in every family it has (one widget each), a
// timeline from the shared container's snapshot and each entry's model, as the host makes them after
// a reload.
//
// refresh_ratio_to_decode: those timelines and models ÷ the decodes they need (one decode of the
// snapshot per timeline; the widgets that select archive images also one decode of the archive with
// their selection and of each picture they draw, at the size they draw it), both from the same bytes
// in memory, same run. The goal is at most 1.5: the widgets add little to reading their files.
// ratio_<identifier>: the same ratio for one kind alone, to show which kind holds the whole back.
//
// pass_peak_ratio_one, pass_peak_ratio_six: how far the resident memory rises while the host's pass
// makes the timelines of one archive widget, and of six widgets that draw archive pictures (four
// archive widgets, the ranking and the month), from a shared container with an archive of about 90 MB
// (six headphones with large artworks), as a ratio to the archive's size. The goal is at most 2.25
// for both: one pass reads the archive once whatever the number of widgets, and holds it about twice
// at most (its text while it is parsed, then the parsed images).
#include "platform/Translations.h"
#include "support/BenchSupport.h"
#include "widgets/ArchiveWidgetModel.h"
#include "widgets/ConfiguredContent.h"
#include "widgets/MonthWidget.h"
#include "widgets/RankingWidget.h"
#include "widgets/SnapshotProvider.h"
#include "widgets/TodayBandModel.h"
#include "widgets/TodayWidgetModel.h"
#include "widgets/TunerLevelWidget.h"
#include "widgets/WalletCardWidget.h"
#include "widgets/WeekWidgetModel.h"
#include "widgets/WidgetConfiguration.h"
#include "widgets/WidgetImage.h"
#include "widgets/WidgetImageSelections.h"
#include "widgets/ZoneCalendar.h"
#include "widgetstorage/WidgetAppGroupStorage.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <limits>
#include <random>
#include <string>

namespace hushtally::bench {
namespace {

std::string fixtureBytes(const char* name = "widget-snapshot-v1.json") {
    QFile file(QStringLiteral(HUSHTALLY_SOURCE_DIR "/tests/widgets/fixtures/container/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

// The drawn content of a kind's entry, as the view model makes it.
void makeContent(WidgetKind kind, WidgetFamily family, const WidgetEntry& entry, const Calendar& calendar,
                 const WidgetLanguage& language, Date now) {
    const QJsonObject configuration = WidgetConfiguration::initialValues(kind);
    switch (kind) {
        case WidgetKind::today: {
            const auto content = TodayWidgetModel::content(entry, family, calendar, language, WidgetAppearance::dark);
            benchmark::DoNotOptimize(&content);
            return;
        }
        case WidgetKind::week: {
            const auto content = WeekWidgetModel::content(entry, family, calendar, language, WidgetAppearance::dark);
            benchmark::DoNotOptimize(&content);
            return;
        }
        case WidgetKind::spotlight: {
            const auto content = ConfiguredContent::spotlight(entry, configuration, calendar, language, WidgetAppearance::dark);
            benchmark::DoNotOptimize(&content);
            return;
        }
        case WidgetKind::todayBand: {
            const auto content = ConfiguredContent::todayBand(entry, configuration, calendar, language, WidgetAppearance::dark);
            benchmark::DoNotOptimize(&content);
            return;
        }
        case WidgetKind::archive: {
            const auto content = ConfiguredContent::archive(entry, configuration, family, calendar, language, WidgetAppearance::dark);
            benchmark::DoNotOptimize(&content);
            return;
        }
        case WidgetKind::walletCard: {
            const auto content = WalletCardWidget::content(entry, family, calendar, language);
            benchmark::DoNotOptimize(&content);
            return;
        }
        case WidgetKind::ranking: {
            const auto content = RankingWidget::content(entry, calendar, language, WidgetAppearance::dark);
            benchmark::DoNotOptimize(&content);
            return;
        }
        case WidgetKind::tunerLevel: {
            const auto content = TunerLevelWidget::content(entry, calendar, language);
            benchmark::DoNotOptimize(&content);
            return;
        }
        case WidgetKind::month: {
            const auto content = MonthWidget::content(entry, now, 338, calendar, language, WidgetAppearance::dark);
            benchmark::DoNotOptimize(&content);
            return;
        }
    }
}

// A shared container whose archive holds six headphones, each with an artwork of `artworkBytes`;
// the fixture's snapshot lists them, and its days are spread over them.
std::optional<std::size_t> writeLargeContainer(const QString& container, std::size_t artworkBytes) {
    auto snapshot = Json::decode<WidgetSnapshot>(fixtureBytes());
    if (!snapshot || !snapshot->archiveDevices || snapshot->archiveDevices->empty()) return std::nullopt;
    const auto model = snapshot->archiveDevices->front();
    WidgetArchiveAssets assets;
    assets.devices.emplace();
    snapshot->archiveDevices->clear();
    std::mt19937_64 random(7);
    for (int index = 0; index < 6; ++index) {
        auto device = model;
        device.key = "phones-" + std::to_string(index);
        device.accentHex = 0x203040 + index;
        device.total.duration -= 1000.0 * index;
        snapshot->archiveDevices->push_back(device);
        Bytes artwork(artworkBytes);
        for (auto& byte : artwork) byte = static_cast<std::uint8_t>(random());
        assets.devices->push_back(WidgetArchiveAssets::Device{device.key, device.accentHex, std::move(artwork),
                                                              Bytes(200000, 1), Bytes(400000, 2), std::nullopt});
    }
    for (std::size_t index = 0; index < snapshot->days.size(); ++index) {
        snapshot->days[index].deviceKey = (*snapshot->archiveDevices)[index % 6].key;
    }
    const auto archive = WidgetAppGroupStorage::archiveURL(container);
    if (!WidgetAppGroupStorage::writeSnapshot(*snapshot, WidgetAppGroupStorage::snapshotURL(container)) ||
        !WidgetAppGroupStorage::writeArchive(assets, archive)) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(QFileInfo(*archive).size());
}

// Registered before `refresh`, which keeps freed heap pages in the process for the rest of the run.
void passMemory(benchmark::State& state) {
    QTemporaryDir root;
    const QString container = root.filePath(QStringLiteral("group.hushtally.Hushtally"));
    const auto archiveSize = writeLargeContainer(container, 10'800'000);
    if (!archiveSize) {
        state.SkipWithError("no container");
        return;
    }
    const auto berlin = *Calendar::gregorian("Europe/Berlin");
    const Date now = *berlin.date(DateComponents{.year = 2025, .month = 3, .day = 10, .hour = 14, .minute = 20});
    const auto clock = [now] { return now; };
    const auto peakRatio = [&](const std::vector<WidgetKind>& kinds) {
        std::vector<SnapshotProvider> providers;
        for (const WidgetKind kind : kinds) {
            providers.push_back(ConfiguredContent::source(kind, WidgetConfiguration::initialValues(kind), container, berlin,
                                                          WidgetFileAccess::storage(), clock));
        }
        trimHeap();
        const std::size_t before = residentBytes();
        resetPeakResident();
        const auto timelines = SnapshotProvider::timelines(providers, now, berlin);
        benchmark::DoNotOptimize(&timelines);
        return static_cast<double>(peakResidentBytes() - before) / static_cast<double>(*archiveSize);
    };
    const std::vector<WidgetKind> one{WidgetKind::archive};
    const std::vector<WidgetKind> six{WidgetKind::archive, WidgetKind::archive, WidgetKind::archive,
                                      WidgetKind::archive, WidgetKind::ranking, WidgetKind::month};
    double ratioOne = 0;
    double ratioSix = 0;
    for (auto _ : state) {
        ratioOne = std::max(ratioOne, peakRatio(one));
        ratioSix = std::max(ratioSix, peakRatio(six));
    }
    state.counters["archive_mb"] = static_cast<double>(*archiveSize) / 1e6;
    state.counters["pass_peak_ratio_one"] = ratioOne;
    state.counters["pass_peak_ratio_six"] = ratioSix;
}

BENCHMARK(passMemory)->Unit(benchmark::kMillisecond)->Iterations(2);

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
        .readArchive = [&archiveBytes](const std::optional<QString>&, const WidgetArchiveAssets::Selection& selection)
            -> std::optional<WidgetArchiveAssets> {
            auto decoded = WidgetArchiveAssets::decode(archiveBytes, selection);
            return decoded ? std::optional(std::move(*decoded)) : std::nullopt;
        },
    };
    const auto kinds = WidgetKinds::all();
    const auto clock = [now] { return now; };
    // The archive selection each kind's timeline makes (none for the kinds that draw no pictures).
    const auto selectionOf = [&](WidgetKind kind) -> SnapshotProvider::SelectImages {
        const QJsonObject configuration = WidgetConfiguration::initialValues(kind);
        if (kind == WidgetKind::archive) {
            return ArchiveProvider::imageSelection(ArchiveProvider::configuredDeviceID(ArchiveConfiguration::from(configuration)), berlin);
        }
        if (kind == WidgetKind::todayBand) {
            const auto band = TodayBandProvider::makeEntry({}, TodayBandConfiguration::from(configuration));
            return TodayBandProvider::imageSelection(band.style, band.headphoneID, berlin);
        }
        return imageSelection(kind, clock, berlin);
    };
    std::vector<std::optional<WidgetArchiveAssets::Selection>> selections;
    for (const auto& kind : kinds) {
        auto select = selectionOf(kind.kind);
        std::optional<WidgetArchiveAssets::Selection> selection;
        if (select) selection = select(SnapshotProvider(QStringLiteral("memory"), {}, fromMemory).timeline(now, berlin).entries);
        selections.push_back(selection && !selection->isEmpty() ? selection : std::nullopt);
    }

    const auto refreshKind = [&](std::size_t index) {
        const auto& kind = kinds[index];
        for (const WidgetFamily family : kind.families) {
            const auto provider = ConfiguredContent::source(kind.kind, WidgetConfiguration::initialValues(kind.kind),
                                                            QStringLiteral("memory"), berlin, fromMemory, clock);
            const auto timeline = provider.timeline(now, berlin);
            const Calendar& calendar = zoneCalendar(timeline.timeZone);
            for (const auto& entry : timeline.entries) makeContent(kind.kind, family, entry, calendar, language, now);
        }
    };
    const auto decodesOfKind = [&](std::size_t index) {
        const auto& kind = kinds[index];
        const auto sizes = ConfiguredContent::pictureSizes(kind.kind, 1);
        const auto decodePicture = [](const std::optional<Bytes>& png, QSize pixels) {
            if (!png || pixels.isEmpty()) return;
            const QImage picture = WidgetImage::decode(*png, pixels, WidgetImage::Fit::inside);
            benchmark::DoNotOptimize(&picture);
        };
        for (std::size_t family = 0; family < kind.families.size(); ++family) {
            const auto decoded = Json::decode<WidgetSnapshot>(bytes);
            benchmark::DoNotOptimize(&decoded);
            if (!selections[index]) continue;
            const auto assets = WidgetArchiveAssets::decode(archiveBytes, selections[index]);
            benchmark::DoNotOptimize(&assets);
            if (!assets) continue;
            // Each picture the widget draws, once.
            if (assets->devices) {
                for (const auto& device : *assets->devices) {
                    decodePicture(device.artworkPNG, sizes.artwork);
                    decodePicture(device.stickerPNG, sizes.sticker);
                    decodePicture(device.backgroundPNG, sizes.background);
                }
            }
            if (assets->moods) {
                for (const auto& [mood, png] : *assets->moods) decodePicture(png, sizes.sticker);
            }
        }
    };
    double fastestRefresh = std::numeric_limits<double>::infinity();
    double fastestDecodes = std::numeric_limits<double>::infinity();
    for (auto _ : state) {
        fastestRefresh = std::min(fastestRefresh, secondsOf([&] {
            for (std::size_t index = 0; index < kinds.size(); ++index) refreshKind(index);
        }));
        fastestDecodes = std::min(fastestDecodes, secondsOf([&] {
            for (std::size_t index = 0; index < kinds.size(); ++index) decodesOfKind(index);
        }));
    }
    for (std::size_t index = 0; index < kinds.size(); ++index) {
        double refresh = std::numeric_limits<double>::infinity();
        double decodes = std::numeric_limits<double>::infinity();
        for (int round = 0; round < 50; ++round) {
            refresh = std::min(refresh, secondsOf([&] { refreshKind(index); }));
            decodes = std::min(decodes, secondsOf([&] { decodesOfKind(index); }));
        }
        state.counters[std::string("ratio_") + kinds[index].identifier] = refresh / decodes;
    }
    state.counters["refresh_ms"] = fastestRefresh * 1e3;
    state.counters["decodes_ms"] = fastestDecodes * 1e3;
    state.counters["refresh_ratio_to_decode"] = fastestRefresh / fastestDecodes;
}

BENCHMARK(refresh)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
}  // namespace hushtally::bench

BENCHMARK_MAIN();
