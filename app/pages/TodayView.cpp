/*
 * Turns one listening preview and its day into what the Today page shows. Free functions in
 * `TodayRules` compute plain figures, tiles and curve points from a `ListeningPreview` and a
 * `PreviewDay`, and `TodayView` stores the result and hands it to QML. Data enters through
 * `setPreview`, which keeps a copy and runs `derive`; a language change runs `derive` again on
 * that copy. `derive` fills `figures_` first, because the lists, the footer and most getters read
 * it, and emits `changed` last, so bindings see one finished state.
 */
#include "pages/TodayView.h"

#include "kit/HeadphoneArtwork.h"
#include "kit/MacFormat.h"
#include "kit/MacHeadphoneNameModel.h"
#include "kit/MacTheme.h"
#include "kit/SoundReductionCard.h"
#include "models/AuraTone.h"
#include "models/ListeningPalette.h"
#include "platform/L10n.h"
#include "platform/SymbolNames.h"
#include "stats/StatsAnalysis.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace hushtally {
namespace {

// Caps the bars of `countTile`; `levelBars` has no such cap.
constexpr std::size_t tileBarLimit = 8;

// Each bar is the mean level of one hour, averaged as energy and then turned into decibels: an
// energy per second of 1,000,000 gives 10 × 6 = 60.
std::vector<double> levelBars(const std::vector<RecordMath::HourlyReading>& hours) {
    std::vector<double> bars;
    for (const auto& hour : hours) {
        // An hour without level time would divide by zero, so it gets no bar. The bars therefore
        // close up, and a bar's index is not its hour of the day.
        if (hour.levelDuration > 0) bars.push_back(10 * std::log10(hour.energy / hour.levelDuration));
    }
    return bars;
}

TodayTile levelTile(const PreviewDay& day) {
    TodayTile tile;
    tile.title = L10n::string("平均音量");
    tile.symbol = "waveform";
    tile.text = MacFormat::decibels(day.health.level);
    tile.unit = QStringLiteral("dB(A)");
    tile.detail = day.health.level ? L10n::string("Apple 健康 · 有效音量记录") : L10n::string("无有效音量记录");
    tile.tint = ListeningPalette::sky;
    tile.bars = levelBars(day.healthHourly);
    return tile;
}

// Without sessions `seconds` and `detail` keep their defaults. `longest` points into
// `day.sessions`, so it is used here and not stored.
TodayTile longestTile(const ListeningPreview& preview, const PreviewDay& day) {
    TodayTile tile;
    tile.title = preview.isOutputOnly() ? L10n::string("最长一次输出") : L10n::string("最长连续佩戴");
    tile.symbol = "timer";
    tile.isDuration = true;
    tile.tint = ListeningPalette::periwinkle;
    if (const ListeningSession* longest = TodayRules::longestSession(day.sessions)) {
        tile.seconds = longest->duration;
        const MacFormat::TimeFormat time(preview.calendar());
        tile.detail = time(longest->start) + QStringLiteral("\u2013") + time(longest->end);
    }
    return tile;
}

TodayTile countTile(const ListeningPreview& preview, const PreviewDay& day) {
    const auto& sessions = day.sessions;
    TodayTile tile;
    tile.title = preview.isOutputOnly() ? L10n::string("输出次数") : L10n::string("佩戴次数");
    tile.symbol = "headphones";
    tile.text = QString::number(sessions.size());
    tile.unit = L10n::plural("次", static_cast<std::int64_t>(sessions.size()));
    // The average divides the day's combined duration, not the sum of the session lengths, by the
    // session count: 5400 s over 3 sessions gives 1800 s each. The empty case is taken first so
    // that the count is never a zero divisor.
    tile.detail = sessions.empty()
                      ? L10n::string("暂无记录")
                      : L10n::format("平均每次 %@", MacFormat::duration(day.combined.duration / static_cast<double>(sessions.size())));
    tile.tint = ListeningPalette::mist;
    // The day's first sessions in time order: `sessions` runs newest first.
    for (auto session = sessions.rbegin(); session != sessions.rend() && tile.bars.size() < tileBarLimit; ++session) {
        // Bars are raw seconds. With ten sessions the walk from the back takes the eight oldest,
        // and the two newest get no bar.
        tile.bars.push_back(session->duration);
    }
    return tile;
}

// The duration is optional: without one, `detail` stays empty instead of claiming a share.
TodayTile quietTile(const PreviewDay& day) {
    TodayTile tile;
    tile.title = L10n::string("低于 65 dB(A)");
    tile.symbol = "speaker.wave.1";
    tile.isDuration = true;
    tile.seconds = day.health.below65Duration;
    tile.tint = ListeningPalette::lavender;
    if (const auto below = day.health.below65Duration) {
        // The share is of the time that has a level, not of all listening: 1800 s below out of
        // 7200 s gives 0.25. Without level time it is 0, which avoids dividing by zero.
        const double share = day.health.levelDuration > 0 ? *below / day.health.levelDuration : 0;
        tile.detail = L10n::format("占有效音量时长 %@", MacFormat::percent(share));
    }
    return tile;
}

}  // namespace

namespace TodayRules {

const PreviewHeadphone* topHeadphone(const ListeningPreview& preview, const PreviewDay& day) {
    const auto ranked = StatsAnalysis::DeviceUsage::ranked(day.combined.devices);
    // `front()` on an empty ranking is undefined, so a day without devices returns here.
    if (ranked.empty()) return nullptr;
    return preview.headphone(ranked.front().key);
}

std::vector<TodayChip> chips(const ListeningPreview& preview, const PreviewDay& day) {
    std::vector<TodayChip> chips;
    if (!preview.healthRecords().empty()) chips.push_back(TodayChip{ListeningSource::health, day.health.duration});
    chips.push_back(TodayChip{ListeningSource::mac, day.mac.duration});
    if (day.manual.duration > 0) chips.push_back(TodayChip{ListeningSource::manual, day.manual.duration});
    return chips;
}

const ListeningSession* longestSession(const std::vector<ListeningSession>& sessions) {
    const ListeningSession* longest = nullptr;
    for (const auto& session : sessions) {
        // The strict comparison keeps the earlier element on a tie: of 600, 1800 and 1800 the
        // second is returned. The pointer refers into the caller's vector and is valid only as
        // long as that vector is unchanged.
        if (!longest || session.duration > longest->duration) longest = &session;
    }
    return longest;
}

std::vector<TodayTile> tiles(const ListeningPreview& preview, const PreviewDay& day) {
    return {levelTile(day), longestTile(preview, day), countTile(preview, day), quietTile(day)};
}

// Expects intervals in time order and without overlap, since each length is added in full. With a
// day start of 0, intervals 100–200 and 300–350 and `now` at 400, the points are (0, 0), (100, 0),
// (200, 100), (300, 100), (350, 150), (400, 150).
std::vector<TrendPoint> cumulativePoints(const std::vector<ListeningRecord>& intervals, Date dayStart, Date now) {
    std::vector<TrendPoint> points{TrendPoint{dayStart, 0}};
    double sum = 0;
    for (const auto& interval : intervals) {
        // The point at the interval's start carries the old sum, which draws the gap as a flat
        // line. It is left out when the last point already has that date, as with touching
        // intervals or one that begins at the day's start.
        if (points.back().date != interval.start) points.push_back(TrendPoint{interval.start, sum});
        sum += interval.end - interval.start;
        points.push_back(TrendPoint{interval.end, sum});
    }
    if (points.back().date != now) points.push_back(TrendPoint{now, sum});
    return points;
}

// Compares every segment, so the result does not depend on their order.
std::optional<Date> latestEnd(const std::vector<PreviewDay::Segment>& segments) {
    std::optional<Date> latest;
    for (const auto& segment : segments) {
        if (!latest || segment.session.end > *latest) latest = segment.session.end;
    }
    return latest;
}

TodayFigures figures(const ListeningPreview& preview, const PreviewDay& day) {
    TodayFigures figures;
    figures.dateLine = MacFormat::date(preview.now(), "MMMdEEEE", preview.calendar());
    figures.mood = preview.mood(preview.now());
    figures.total = day.combined.duration;
    figures.chips = chips(preview, day);
    // Copies the headphone out of the pointer, so the figures hold their own value.
    if (const PreviewHeadphone* top = topHeadphone(preview, day)) figures.topHeadphone = *top;
    figures.tiles = tiles(preview, day);
    figures.cumulativePoints = cumulativePoints(day.combinedIntervals, preview.todayInterval().start, preview.now());
    figures.latestRecord = latestEnd(day.segments);
    return figures;
}

// The two flags use the same conditions as the health and manual entries in `chips`, so change
// them together. The name lookup captures its own copy of the preview, because it may be called
// after the reference has ended.
ListeningTimeline timeline(const ListeningPreview& preview, const PreviewDay& day) {
    return ListeningTimeline(preview.todayInterval(), day.segments, day.combined.duration, preview.calendar(),
                             !preview.healthRecords().empty(), day.manual.duration > 0,
                             [preview](std::string_view key) { return preview.deviceName(key); });
}

}  // namespace TodayRules

// `artwork_` is built from `services_` and `noCatalog_`, so both must stay declared before it in
// the class. It reads `services_`, as the parameter has been moved from by then.
TodayView::TodayView(Services services, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      noCatalog_(std::make_unique<NoArtworkCatalog>()),
      timeline_(std::make_unique<ListeningTimelineModel>()),
      cumulative_(std::make_unique<TrendChartModel>()),
      artwork_(std::make_unique<HeadphoneArtworkModel>(services_.artwork ? *services_.artwork : *noCatalog_)) {
    // A picture change is passed on as the page's own `changed`, the signal that
    // `topHeadphoneArtwork` notifies with.
    connect(artwork_.get(), &HeadphoneArtworkModel::changed, this, &TodayView::changed);
}

// Defined here because the header only forward-declares some types held by `unique_ptr`, and
// deleting them needs the full types.
TodayView::~TodayView() = default;

// The sound-reduction card is created or updated before `derive`, so it is in place when `changed`
// makes QML read it.
void TodayView::setPreview(const ListeningPreview& preview) {
    preview_ = preview;
    if (!soundReduction_) {
        soundReduction_ = std::make_unique<SoundReductionCardModel>(preview, preview.todayInterval(), true);
        // `setEnabled` may have run before the first preview, so the new card takes over the
        // remembered flag.
        soundReduction_->setEnabled(enabled_);
    } else {
        soundReduction_->setPreview(preview);
        // The range must be set again with each preview, since today's interval moves on with the
        // date.
        soundReduction_->setRange(preview.todayInterval());
    }
    derive();
}

void TodayView::retranslate() {
    if (preview_) derive();
}

void TodayView::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (soundReduction_) soundReduction_->setEnabled(enabled);
}

void TodayView::setWallpaper(const QVariant& wallpaper) {
    if (wallpaper == wallpaper_) return;
    wallpaper_ = wallpaper;
    emit wallpaperChanged();
}

void TodayView::setDataTextColor(const QVariant& color) {
    if (color == dataTextColor_) return;
    dataTextColor_ = color;
    emit dataTextColorChanged();
}

// The slot takes the new card at once, while `deleteLater` leaves the old one alive until control
// is back in the event loop, thus after `derive` has emitted `changed`.
template <class T>
void TodayView::replace(QPointer<T>& slot, T* next) {
    // QML may still hold the old card until it reads the new one.
    if (slot) slot->deleteLater();
    slot = next;
}

// Needs `preview_` to be set; both callers make sure of that.
void TodayView::derive() {
    const ListeningPreview& preview = *preview_;
    const PreviewDay day = preview.today();
    figures_ = TodayRules::figures(preview, day);
    // The timeline and cumulative models are updated in place, not replaced, because their
    // properties are CONSTANT and QML would not read a new pointer.
    timeline_->setTimeline(TodayRules::timeline(preview, day));
    cumulative_->setConfig(TrendChartConfig{
        figures_->cumulativePoints, L10n::string("今天的累计聆听时长"), MacTheme::color(ListeningPalette::ice),
        ChartMeasure::duration, std::string(MacFormat::clockSkeleton(MacFormat::ClockStyle::marked)), preview.calendar(), preview.calendar(), std::nullopt, std::nullopt, std::nullopt});
    const OpenDevice open = services_.openDevice;
    replace(usage_, new DeviceUsageCardModel(
                        preview, day.combined, open ? DeviceUsageCardModel::OpenDevice(open) : DeviceUsageCardModel::OpenDevice(),
                        services_.nameModels, services_.artwork, this));
    replace(volume_, new VolumeDistributionModel(day.health, this));
    // Both lists are built from `figures_`, so they must come after its assignment.
    chips_ = makeChipList();
    tiles_ = makeTileList();
    footer_ = figures_->latestRecord
                  ? L10n::format("最新记录截至 %@", MacFormat::time(*figures_->latestRecord, preview.calendar()))
                  : QString();
    // Without a top headphone the two models keep their previous one; the getters hide it by
    // returning null.
    if (figures_->topHeadphone) {
        artwork_->setHeadphone(*figures_->topHeadphone, false);
        // The name model is made for the first top headphone and then pointed at later ones.
        // Without a factory it stays null.
        if (name_) {
            name_->setHeadphone(*figures_->topHeadphone);
        } else if (services_.nameModels) {
            name_ = services_.nameModels(*figures_->topHeadphone);
        }
    }
    emit changed();
}

QString TodayView::dateLine() const { return figures_ ? figures_->dateLine : QString(); }

QString TodayView::moodEmoji() const {
    if (!figures_ || !figures_->mood) return {};
    return QString::fromUtf8(ListeningMoods::rawValue(*figures_->mood));
}

QString TodayView::moodLabel() const {
    if (!figures_ || !figures_->mood) return {};
    return L10n::format("今日心情 · %@", ListeningMoods::title(*figures_->mood));
}

QString TodayView::heading() const { return L10n::string("今日聆听"); }
double TodayView::total() const { return figures_ ? figures_->total : 0; }

// These return what `derive` stored, so a binding read builds nothing.
QVariantList TodayView::chipList() const { return chips_; }
QVariantList TodayView::tileList() const { return tiles_; }
QString TodayView::footerText() const { return footer_; }

QVariantList TodayView::makeChipList() const {
    QVariantList list;
    if (!figures_) return list;
    for (const auto& chip : figures_->chips) {
        list.push_back(QVariantMap{
            {"text", ListeningSources::title(chip.source) + QStringLiteral(" · ") + MacFormat::duration(chip.seconds)},
            {"color", MacTheme::sourceColor(chip.source)}});
    }
    return list;
}

// Guards every access to `figures_->topHeadphone` in the getters below and in `openTopHeadphone`.
bool TodayView::hasTopHeadphone() const { return figures_ && figures_->topHeadphone; }
QString TodayView::topHeadphoneCaption() const { return L10n::string("今天用得最多"); }

QString TodayView::topHeadphoneTitle() const {
    return hasTopHeadphone() ? QString::fromStdString(figures_->topHeadphone->displayName()) : QString();
}

QString TodayView::topHeadphoneHelp() const {
    if (!hasTopHeadphone()) return {};
    return L10n::format("查看 %@ 详情", figures_->topHeadphone->displayName());
}

QColor TodayView::topHeadphoneGlow() const {
    if (!hasTopHeadphone()) return {};
    return MacTheme::color(AuraTones::color(figures_->topHeadphone->auraTone()));
}

// Can be null even with a top headphone, when no name factory was supplied.
QObject* TodayView::topHeadphoneName() const { return hasTopHeadphone() ? name_.get() : nullptr; }
QObject* TodayView::topHeadphoneArtwork() const { return hasTopHeadphone() ? artwork_.get() : nullptr; }
QString TodayView::overviewTitle() const { return L10n::string("今日概览"); }

QVariantList TodayView::makeTileList() const {
    QVariantList list;
    if (!figures_) return list;
    for (const auto& tile : figures_->tiles) list.push_back(metricTileMap(tile));
    return list;
}

QObject* TodayView::soundReduction() const { return soundReduction_.get(); }
QString TodayView::cumulativeTitle() const { return L10n::string("累计时长走势"); }
QString TodayView::cumulativeIcon() const { return SymbolNames::iconName("chart.line.uptrend.xyaxis"); }
QString TodayView::footerIcon() const { return SymbolNames::iconName("clock.arrow.circlepath"); }
// Tests the same value that decides whether `derive` writes a footer text, so the two agree.
bool TodayView::hasFooter() const { return figures_ && figures_->latestRecord; }


// Does nothing without a top headphone or without a handler; calling an empty `std::function`
// would throw.
void TodayView::openTopHeadphone() {
    if (hasTopHeadphone() && services_.openDevice) services_.openDevice(figures_->topHeadphone->id);
}

}  // namespace hushtally
