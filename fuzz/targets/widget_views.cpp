// The widget host's Today and Week widgets fed any snapshot file: truncated, with swapped types, days
// of another zone, hour lists of any length, huge numbers, markup in names. Every request ends in a
// content or needsSync timeline in bounded time, and every figure a model shows is the stored day
// that starts at its entry's day start, or zero. The month, card, ranking and dial read the same
// entries: a month of whole rows whose total counts each placed day once, at most three ranked
// headphones with bars inside their tracks, a dial whose scale stays on the arc. The configured
// widgets (archive, today band, spotlight) take them too: the archive shows a headphone exactly when
// the snapshot lists some, the band only headphones with today's listening in its order, and every
// text is made. The view of the shown entry draws, in every kind.
#include "base/Json.h"
#include "platform/Translations.h"
#include "support/FuzzTarget.h"
#include "widgets/SnapshotProvider.h"
#include "widgets/TodayWidgetModel.h"
#include "widgets/WeekWidgetModel.h"
#include "widgets/ArchiveWidgetModel.h"
#include "widgets/MonthWidget.h"
#include "widgets/RankingWidget.h"
#include "widgets/SpotlightModel.h"
#include "widgets/TodayBandModel.h"
#include "widgets/TunerLevelWidget.h"
#include "widgets/WalletCardWidget.h"
#include "widgets/WidgetConfiguration.h"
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

void checkMonth(const WidgetEntry& entry, Date now) {
    const auto month = MonthWidget::content(entry, now, 338, berlin(), language(), WidgetAppearance::dark);
    require(month.cells.size() % 7 == 0 && month.cells.size() >= 28 && month.cells.size() <= 42, "a month of broken rows");
    double total = 0;
    for (const auto& [start, day] : month.days.byStart) {
        require(berlin().startOfDay(start) == start, "a day placed away from its own day start");
        total += std::isfinite(day.duration) ? std::max(day.duration, 0.0) : 0;
    }
    require(month.days.total == total, "a month total that is not its placed days once each");
    for (const auto& cell : month.cells) {
        require(cell.intensity >= 0 && cell.intensity <= 1, "a day tinted beyond the busiest day");
        require(cell.label.size() <= 24, "a day label that does not fit a cell");
    }
    (void)MonthWidget::stickerSelection({entry}, now, berlin());
}

void checkRanking(const WidgetEntry& entry) {
    const auto ranking = RankingWidget::content(entry, berlin(), language(), WidgetAppearance::dark);
    require(ranking.rows.size() <= 3, "more than three ranked headphones");
    for (std::size_t index = 0; index < ranking.rows.size(); ++index) {
        const auto& row = ranking.rows[index];
        require(row.week > 0, "a headphone ranked without listening");
        require(index == 0 || ranking.rows[index - 1].week >= row.week, "a ranking out of order");
        const double width = RankingWidget::barWidth(row.week, row.peak, 120);
        require(width >= 3 && width <= 120, "a bar outside its track");
    }
}

void checkCardAndDial(const WidgetEntry& entry) {
    for (const WidgetFamily family : {WidgetFamily::small, WidgetFamily::medium}) {
        const auto card = WalletCardWidget::content(entry, family, berlin(), language());
        require(!card.lead.isEmpty() && !card.caption.isEmpty(), "a card without its texts");
    }
    const auto tuner = TunerLevelWidget::content(entry, berlin(), language());
    require(tuner.readout.size() <= 320, "a readout beyond any level's digits");
    const TunerDial dial{.level = tuner.level.value_or(0)};
    const auto geometry = dial.geometry(QSizeF(144, 71));
    require(geometry.ticks.size() <= 20 && geometry.labels.size() <= 2, "a scale beyond its arc");
    for (const auto& tick : geometry.ticks) {
        require(std::abs(dial.angle(tick.value)) <= dial.halfSpan + 0.001, "a tick beyond the arc");
    }
}

void checkConfigured(const WidgetEntry& entry) {
    const WidgetSnapshot* snapshot = entry.snapshot.get();
    const bool listsHeadphones = snapshot && snapshot->archiveDevices && !snapshot->archiveDevices->empty();
    const std::optional<std::string> firstKey =
        listsHeadphones ? std::optional(snapshot->archiveDevices->front().key) : std::nullopt;
    for (const auto range : ArchiveRanges::allCases) {
        for (const auto& configured : {std::optional<std::string>(), firstKey, std::optional<std::string>("gone")}) {
            const auto archive = ArchiveModel::makeEntry(entry, range, configured, berlin(), {});
            require(archive.device.has_value() == listsHeadphones, "the archive's headphone does not follow the snapshot");
            require(archive.stats.has_value() == archive.device.has_value(), "archive figures without a headphone");
            if (configured && configured == firstKey) require(archive.device->key == *firstKey, "the configured headphone is not shown");
            require(!ArchiveCard::nameText(archive, language()).isEmpty(), "an archive without a name");
            require(!ArchiveCard::figure(archive.stats, range, language()).figure.isEmpty(), "an archive without a figure");
            require(!ArchiveCard::dateSpan(archive.stats, language(), berlin()).isEmpty(), "an archive without a date span");
        }
    }
    for (const auto style : {TodayBandStyle::topHeadphone, TodayBandStyle::todayTotal, TodayBandStyle::selectedHeadphone}) {
        const TodayBandEntry band{entry, style, firstKey, ArchiveRange::week};
        const auto devices = band.bandDevices(berlin());
        if (style != TodayBandStyle::selectedHeadphone) {
            for (std::size_t index = 0; index < devices.size(); ++index) {
                require(ArchiveRanges::stats(ArchiveRange::today, devices[index], *snapshot, entry.date, berlin()).duration > 0,
                        "a band headphone without today's listening");
                if (index > 0) require(devices[index - 1].today.duration >= devices[index].today.duration, "the band out of order");
            }
        }
        const TodayBandContent content(band, berlin(), language());
        require(!bandDurationParts(content.seconds, language()).empty(), "a band without a figure");
        require(content.devices.size() == devices.size(), "the band draws other headphones than it chose");
    }
    for (const auto metric : {SpotlightMetric::today, SpotlightMetric::total}) {
        const SpotlightContent content(SpotlightEntry{entry, metric}, berlin(), language());
        require(!content.caption.isEmpty(), "a spotlight without a caption");
        require(!content.showsDash || metric == SpotlightMetric::total, "a dash for today's figure");
    }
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

// Every kind's view of the shown entry. Drawing is the slow part of a run, so one family per kind
// and input, chosen by the input, and one entry: the others differ only in their date.
void draw(const WidgetTimeline& timeline, std::size_t inputSize, Date now) {
    for (const auto& kind : WidgetKinds::all()) {
        const WidgetFamily family = kind.families[inputSize % kind.families.size()];
        const QSize size = WidgetKinds::familySize(family).toSize();
        WidgetViewModel model(kind.kind, family);
        model.setLanguage(language());
        model.setClock([now] { return now; });
        model.setConfiguration(WidgetConfiguration::initialValues(kind.kind));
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
        checkMonth(entry, now);
        checkRanking(entry);
        checkCardAndDial(entry);
        checkConfigured(entry);
    }
    draw(timeline, input.size(), now);
}

std::vector<std::string> seeds() {
    std::vector<std::string> seeds;
    QFile fixture(QStringLiteral(HUSHTALLY_SOURCE_DIR "/tests/widgets/fixtures/container/widget-snapshot-v1.json"));
    if (fixture.open(QIODevice::ReadOnly)) seeds.push_back(fixture.readAll().toStdString());
    seeds.push_back(R"({"generatedAt": 0, "languageCode": "en", "days": []})");
    seeds.push_back(R"json({"generatedAt": 763306800, "languageCode": "en", "days": [], "archiveDevices": [)json"
                    R"json({"key": "b", "name": "AirPods Max (Blue)", "accentHex": 4820695, "today": {"duration": 60, "recordedDays": 1, "sessionCount": 1},)json"
                    R"json( "week": {"duration": 60, "recordedDays": 1, "sessionCount": 1}, "month": {"duration": 0, "recordedDays": 0, "sessionCount": 0},)json"
                    R"json( "total": {"duration": 1e300, "recordedDays": 1, "sessionCount": 1, "first": 0, "last": 1e12}}]})json");
    return seeds;
}

}  // namespace hushtally::fuzz

// Qt's QML engine keeps its objects in memory of its own, which the leak checker does not scan, and
// Qt's libraries are built without frame pointers, so what Qt holds for its caches shows as leaks
// whose stacks end in its libraries (or in fontconfig below them). Those are left out; a leak whose
// stack reaches only our code and the standard library is still a finding.
extern "C" const char* __lsan_default_suppressions() { return "leak:libQt6\nleak:libfontconfig\n"; }
