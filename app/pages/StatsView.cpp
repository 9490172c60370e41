/*
 * Drives the statistics page: it works out which analyses the current state needs, runs them as
 * cancellable tasks and turns the results into properties for QML. Changes of preview, period,
 * anchor or enabled state go through refresh, which restarts a task only when the identity of its
 * request has changed. Results are kept in display_ and highlights_, and the derive functions
 * rebuild charts, labels and tiles from them and the latest preview. An old report stays on show
 * until its successor arrives, with a banner saying so. No analysis starts before setPreview has
 * been called.
 */
#include "pages/StatsView.h"

#include "kit/HeadphoneArtwork.h"
#include "kit/HourlyDistribution.h"
#include "kit/MacHeadphoneNameModel.h"
#include "kit/MacTheme.h"
#include "kit/SoundReductionCard.h"
#include "kit/TrendChart.h"
#include "models/ListeningPalette.h"
#include "pages/MacMonthlyListeningCalendar.h"
#include "platform/L10n.h"
#include "platform/SymbolNames.h"
#include "preview/DevicePageAnalyzer.h"
#include "stats/StatsAnalyzer.h"

#include <QVariantMap>

namespace hushtally {

StatsView::Analyzers StatsView::Analyzers::standard() {
    return Analyzers{DevicePageAnalyzer::periodStatistics, ListeningHighlightsAnalyzer::build};
}

// The artwork model is built from a catalogue owned elsewhere, so services_ and noCatalog_ must be
// initialised before artwork_. The empty catalogue is used when the services carry none, which
// gives the model a valid one in either case.
StatsView::StatsView(Services services, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      noCatalog_(std::make_unique<NoArtworkCatalog>()),
      bars_(std::make_unique<StatsBarChartModel>()),
      hourly_(std::make_unique<HourlyDistributionModel>()),
      volumeTrend_(std::make_unique<TrendChartModel>()),
      cumulative_(std::make_unique<TrendChartModel>()),
      artwork_(std::make_unique<HeadphoneArtworkModel>(services_.artwork ? *services_.artwork : *noCatalog_)) {
    connect(artwork_.get(), &HeadphoneArtworkModel::changed, this, &StatsView::changed);
}

// Defaulted here, where the headers of the owned models are included, because std::unique_ptr
// needs the complete type to delete its object.
StatsView::~StatsView() = default;

void StatsView::setPreview(const ListeningPreview& preview) {
    preview_ = preview;
    // Computed after preview_ is replaced, so the range follows the new calendar and the new now.
    const DateInterval range = periodRange();
    // The card needs a preview and a range to be built, so it is made on the first preview and
    // given the enabled state set until then. Later previews update the same object, and refresh
    // moves its range.
    if (!soundReduction_) {
        soundReduction_ = std::make_unique<SoundReductionCardModel>(preview, range, false);
        soundReduction_->setEnabled(enabled_);
    } else {
        soundReduction_->setPreview(preview);
    }
    if (calendar_) calendar_->setPreview(preview);
    emit previewChanged();
    deriveTexts();
    refresh();
    // Wording and the running period's labels follow the preview even when no report changes.
    deriveReport();
    deriveHighlights();
}

// Rebuilds the wording from stored results and does not call refresh, so the view's own analyses
// are not run again. The calendar comes before the preview check because it can exist without a
// preview.
void StatsView::retranslate() {
    if (calendar_) calendar_->retranslate();
    if (!preview_) return;
    deriveTexts();
    // deriveReport returns before its own header step when there is no report, so the header is
    // rebuilt separately.
    deriveHeader();
    deriveReport();
    deriveHighlights();
}

void StatsView::setCalendar(std::unique_ptr<MacMonthlyListeningCalendar> calendar) {
    calendar_ = std::move(calendar);
    if (calendar_) {
        // Disabled first: taking the preview while enabled would start an analysis for a hidden page.
        calendar_->setEnabled(enabled_);
        // Without a preview yet, setPreview hands it to the calendar later.
        if (preview_) calendar_->setPreview(*preview_);
    }
    emit calendarChanged();
}

void StatsView::setWallpaper(const QVariant& wallpaper) {
    if (wallpaper == wallpaper_) return;
    wallpaper_ = wallpaper;
    emit wallpaperChanged();
}

void StatsView::setDataTextColor(const QVariant& color) {
    if (color == dataTextColor_) return;
    dataTextColor_ = color;
    emit dataTextColorChanged();
}

void StatsView::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (soundReduction_) soundReduction_->setEnabled(enabled);
    if (calendar_) calendar_->setEnabled(enabled);
    emit enabledChanged();
    // When disabled, both identities become empty and running tasks are cancelled. When enabled
    // again, the loads return at once if the results on show still fit.
    refresh();
}

// The index follows StatsPeriods::cases, so 0 is the week and 3 the whole history; an index
// outside that is ignored.
void StatsView::selectPeriod(int index) {
    if (index < 0 || index >= static_cast<int>(StatsPeriods::cases.size())) return;
    selectPeriod(StatsPeriods::cases[static_cast<std::size_t>(index)]);
}

void StatsView::selectPeriod(StatsPeriod period) {
    if (period == period_) return;
    // The anchor is dropped so the new period opens at now: going from a past week to months shows
    // the current month, not the one that held that week.
    anchor_.reset();
    period_ = period;
    refresh();
}

void StatsView::step(int by) {
    if (!preview_) return;
    // No anchor comes back for the whole history or for a period after now, and the page then
    // stays where it is.
    if (const auto anchor = StatsRules::steppedAnchor(period_, periodRange(), by, *preview_)) {
        anchor_ = anchor;
        refresh();
    }
}

void StatsView::setPinnedDuration(std::optional<Date> pin) {
    if (pin == pinned_) return;
    pinned_ = pin;
    // Only the total and the comparison depend on the pin, so the charts are left alone.
    derivePin();
    emit changed();
}

QVariant StatsView::pinnedDurationValue() const {
    return pinned_ ? QVariant(pinned_->timeIntervalSinceReferenceDate) : QVariant();
}

void StatsView::setPinnedDurationValue(const QVariant& pin) {
    // An undefined or non-numeric value clears the pin. A number is read as seconds since the
    // reference date, the same form pinnedDurationValue hands out.
    bool ok = false;
    const double seconds = pin.toDouble(&ok);
    setPinnedDuration(pin.isValid() && ok ? std::optional<Date>(Date{seconds}) : std::nullopt);
}

DateInterval StatsView::periodRange() const {
    return preview_ ? StatsRules::periodRange(period_, anchor_, *preview_) : DateInterval{};
}

std::optional<StatsView::ReportRequest> StatsView::currentRequest() const {
    if (!preview_) return std::nullopt;
    return ReportRequest{period_, preview_->analysisScope(periodRange())};
}

void StatsView::refresh() {
    if (!preview_) return;
    const std::optional<ReportRequest> reportIdentity = enabled_ ? currentRequest() : std::nullopt;
    if (reportIdentity != reportIdentity_) {
        reportIdentity_ = reportIdentity;
        // Cancelling comes before loading because loadReport may return early when the report on
        // show already fits, and the outdated run would otherwise go on.
        reportTask_.cancel();
        if (reportIdentity) loadReport(*reportIdentity);
    }
    std::optional<ListeningPreview::AnalysisScope> highlightsIdentity;
    // Highlights cover the whole history, so their identity is tied to today and not to the chosen
    // range: switching periods leaves them alone, while a new day asks again.
    if (enabled_) highlightsIdentity = preview_->analysisScope(preview_->todayInterval());
    if (highlightsIdentity != highlightsIdentity_) {
        highlightsIdentity_ = highlightsIdentity;
        highlightsTask_.cancel();
        if (highlightsIdentity) loadHighlights(*highlightsIdentity);
    }
    // This stands outside the identity checks, so the card follows the range even while the page
    // is disabled.
    if (soundReduction_) soundReduction_->setRange(periodRange());
    deriveHeader();
    emit changed();
}

void StatsView::loadReport(const ReportRequest& request) {
    // Going from week to month and back before the month is ready lands on the report still on
    // show, which needs no new run.
    if (display_ && display_->request == request) return;
    failedRequest_.reset();
    std::optional<DateInterval> comparison;
    // The whole history has no component, so no comparison range is formed for it.
    if (const auto component = StatsPeriods::component(request.period)) {
        comparison = StatsAnalyzer::comparisonRange(request.scope.range, *component, preview_->calendar(), preview_->now());
    }
    const bool annual = StatsPeriods::isAnnual(request.period);
    const bool trendHours = request.period == StatsPeriod::week;
    // The work captures copies of the preview, the range and the analyzer, since it can outlive
    // this call and preview_ may be replaced meanwhile. Its stop token is wrapped as a
    // cancellation for the analyzer.
    reportTask_.run(
        request,
        [preview = *preview_, range = request.scope.range, annual, comparison, trendHours,
         analyze = services_.analyzers.period](std::stop_token stop) -> std::optional<StatsAnalysis> {
            std::vector<ListeningRecord> joined;
            return analyze(preview.allRecords(joined), range, annual, preview.calendar(), preview.now(), comparison,
                           trendHours, Cancellation::whenStopRequested(std::move(stop)));
        },
        [this, request](KeyedTask<ReportRequest, StatsAnalysis>::Outcome outcome) {
            deliverReport(request, std::move(outcome));
        });
}

bool StatsView::isStale(const ReportRequest& request) const {
    // Only period and range are compared, so a result for an older revision of the same range is
    // not stale by this test.
    return period_ != request.period || periodRange() != request.scope.range;
}

void StatsView::deliverReport(const ReportRequest& request, KeyedTask<ReportRequest, StatsAnalysis>::Outcome outcome) {
    if (isStale(request)) return;
    // A failure leaves display_ alone: with a report on show the header puts up the banner,
    // without one the failure text.
    if (!outcome) {
        failedRequest_ = request;
        deriveHeader();
        emit changed();
        return;
    }
    // A pin is a bucket start of the old report, so it is dropped when the period or range changes
    // and kept when the same range is reloaded. This must happen before display_ is replaced, as
    // the old request is needed for the test.
    if (display_ && (display_->request.period != request.period || display_->request.scope.range != request.scope.range)) {
        pinned_.reset();
    }
    // A new shared object is made instead of changing the old one, which the bar model still holds
    // until deriveReport passes it this one.
    display_ = std::make_shared<const StatsDisplay>(StatsDisplay{request, std::move(*outcome)});
    deriveReport();
    deriveHighlights();
}

void StatsView::loadHighlights(const ListeningPreview::AnalysisScope& scope) {
    if (highlights_ && highlights_->scope == scope) return;
    highlightsTask_.run(
        scope,
        [preview = *preview_, analyze = services_.analyzers.highlights](std::stop_token stop)
            -> std::optional<ListeningHighlights> {
            const auto cancellation = Cancellation::whenStopRequested(std::move(stop));
            // If there are any health records, they alone are analysed; the joined records serve
            // only when there are none.
            if (!preview.healthRecords().empty()) {
                return analyze(preview.healthRecords(), preview.calendar(), preview.now(), cancellation);
            }
            std::vector<ListeningRecord> joined;
            return analyze(preview.allRecords(joined), preview.calendar(), preview.now(), cancellation);
        },
        [this, scope](KeyedTask<ListeningPreview::AnalysisScope, ListeningHighlights>::Outcome outcome) {
            // A failure keeps the highlights on screen.
            if (!outcome) return;
            // The scope is stored with the result so that loadHighlights can recognise a request
            // already answered.
            highlights_ = StatsHighlights{scope, std::move(*outcome)};
            deriveHighlights();
        });
}

// Requires a preview: setPreview stores one first, and retranslate returns early without it.
void StatsView::deriveTexts() {
    const ListeningPreview& preview = *preview_;
    texts_ = QVariantMap{
        {"title", L10n::string("聆听统计")},
        {"previous", L10n::string("上一周期")},
        {"next", L10n::string("下一周期")},
        {"picker", L10n::string("统计周期")},
        {"progress", L10n::string("正在整理记录…")},
        {"failure", L10n::string("统计暂不可用，请切换周期重试。")},
        {"records", L10n::string("个人纪录")},
        {"volumeTrend", L10n::string("音量趋势")},
        {"cumulative", L10n::string("累计时长走势")},
        {"cardTitle", preview.sourceText(L10n::key("累计佩戴时长"), L10n::key("累计输出时长"))},
        {"previousIcon", SymbolNames::iconName("chevron.left")},
        {"nextIcon", SymbolNames::iconName("chevron.right")},
        {"clockIcon", SymbolNames::iconName("clock")},
        {"volumeIcon", SymbolNames::iconName("waveform")},
        {"cumulativeIcon", SymbolNames::iconName("chart.line.uptrend.xyaxis")},
        {"sky", MacTheme::color(ListeningPalette::sky)},
    };
}

void StatsView::deriveHeader() {
    if (!preview_) return;
    const ListeningPreview& preview = *preview_;
    const DateInterval range = periodRange();
    const ReportRequest current{period_, preview.analysisScope(range)};
    periodLabel_ = StatsRules::periodLabel(range, preview);
    periods_.clear();
    for (const StatsPeriod period : StatsPeriods::cases) {
        periods_.push_back(QVariantMap{{"title", StatsPeriods::title(period)}, {"selected", period == period_}});
    }
    canStepBack_ = StatsRules::canStepBack(period_, range, preview);
    canStepForward_ = StatsRules::canStepForward(period_, range, preview);
    // The failure text is for a page with nothing to show; with a report on show the same failure
    // goes into the banner. An empty failedRequest_ never equals the current request.
    showsFailure_ = !display_ && failedRequest_ == current;
    banner_ = display_ ? StatsRules::reportBanner(current, display_->request, failedRequest_, preview).value_or(QString())
                       : QString();
}

template <class T>
void StatsView::replace(QPointer<T>& slot, T* next) {
    // QML may still hold the old card until it reads the new one.
    if (slot) slot->deleteLater();
    // The slot holds the new card before deriveReport signals the change, so bindings that read it
    // again get the new one.
    slot = next;
}

void StatsView::deriveReport() {
    if (!preview_ || !display_) {
        emit changed();
        return;
    }
    const ListeningPreview& preview = *preview_;
    const StatsAnalysis& analysis = display_->analysis;
    // The range comes from the displayed request and not from periodRange(), because the page may
    // have moved on while this report is still on show.
    const DateInterval range = display_->request.scope.range;
    bars_->setReport(display_, preview);
    averages_.clear();
    for (const auto& average : StatsRules::averages(analysis, preview)) {
        averages_.push_back(QVariantMap{{"title", average.title}, {"value", average.value}});
    }
    // The id grows only when the displayed range changes, so fresh data for the same range keeps
    // it.
    if (range != chartsRange_) {
        chartsRange_ = range;
        ++chartsId_;
        emit chartsIdChanged();
    }
    // A missing distribution becomes an empty list, which clears the hours left from the previous
    // report.
    hourly_->setHours(analysis.hourlyDistribution.value_or(std::vector<double>()));
    replace(usage_, new DeviceUsageCardModel(preview, analysis.summary, {}, services_.nameModels, services_.artwork, this));
    replace(volume_, new VolumeDistributionModel(analysis.summary, this));
    // Trend hours are requested only for a week, so their presence marks one. A month sets `fine`,
    // a week sets `hourly`, and longer periods set neither.
    const bool week = analysis.trendHours.has_value();
    const bool month = display_->request.period == StatsPeriod::month;
    const std::optional<Calendar> fine = month ? std::optional<Calendar>(preview.calendar()) : std::nullopt;
    const std::optional<Calendar> hourly = week ? std::optional<Calendar>(preview.calendar()) : std::nullopt;
    const auto hours = StatsRules::hourlyRange(analysis);
    auto volume = StatsRules::volumePoints(analysis);
    // Read before the points are moved into the config below.
    hasVolumeTrend_ = !volume.empty();
    // Annual volume points stand for months, so their dates drop the day; the cumulative points
    // are daily even then and keep it.
    const bool annual = StatsPeriods::isAnnual(display_->request.period);
    volumeTrend_->setConfig(TrendChartConfig{std::move(volume), L10n::string("音量趋势，单位为 dB(A)"),
                                             MacTheme::color(ListeningPalette::sky), ChartMeasure::level,
                                             annual ? "yMMM" : "yMMMdEEE", preview.calendar(), std::nullopt, fine,
                                             hourly, hours});
    cumulative_->setConfig(TrendChartConfig{StatsRules::cumulativePoints(analysis, range, preview),
                                            preview.sourceText(L10n::key("所选周期的累计佩戴时长"), L10n::key("所选周期的累计输出时长")),
                                            MacTheme::color(ListeningPalette::ice), ChartMeasure::duration, "yMMMdEEE",
                                            preview.calendar(), std::nullopt, fine, hourly, hours});
    deriveHeader();
    // The pin is looked up again in the new analysis, since bucket pointers into the previous one
    // no longer apply.
    derivePin();
    emit changed();
}

void StatsView::derivePin() {
    if (!display_) return;
    // A pin that matches no begun bucket gives null, so total and comparison are those of the
    // period although pinned_ keeps its value.
    const StatsAnalysis::Bucket* pinned = StatsRules::pinnedBucket(display_->analysis, pinned_);
    total_ = StatsRules::totalSeconds(display_->analysis, pinned);
    comparison_ = StatsRules::comparisonText(display_->analysis, pinned).value_or(QString());
}

void StatsView::deriveHighlights() {
    // Clearing first leaves no tiles or device row behind when there are no highlights to show.
    highlightTiles_.clear();
    mostWorn_.reset();
    if (preview_ && highlights_) {
        for (const auto& tile : StatsRules::highlightTiles(highlights_->value, *preview_)) {
            highlightTiles_.push_back(metricTileMap(tile));
        }
        mostWorn_ = StatsRules::mostWorn(highlights_->value, *preview_);
        if (mostWorn_ && mostWorn_->headphoneId) {
            const PreviewHeadphone& headphone = *preview_->headphone(*mostWorn_->headphoneId);
            artwork_->setHeadphone(headphone, false);
            // An existing name model is pointed at the new headphone, so QML keeps the same
            // object; one is created only on first need and only if the services provide a
            // factory.
            if (name_) {
                name_->setHeadphone(headphone);
            } else if (services_.nameModels) {
                name_ = services_.nameModels(headphone);
            }
        }
    }
    emit changed();
}

QString StatsView::title() const { return L10n::string("聆听统计"); }

QString StatsView::cardTitle() const {
    return preview_ ? preview_->sourceText(L10n::key("累计佩戴时长"), L10n::key("累计输出时长")) : QString();
}

QObject* StatsView::mostWornArtwork() const {
    // artwork_ keeps the last headphone it was given, so null is returned when the row has none;
    // otherwise an earlier device's picture would appear.
    return hasMostWorn() && mostWorn_->headphoneId ? artwork_.get() : nullptr;
}

QObject* StatsView::mostWornHeadphoneName() const {
    // This is also null when the services provide no name models.
    return hasMostWorn() && mostWorn_->headphoneId ? name_.get() : nullptr;
}

QObject* StatsView::hourly() const { return hourly_.get(); }
QObject* StatsView::volumeTrend() const { return volumeTrend_.get(); }
QObject* StatsView::cumulative() const { return cumulative_.get(); }
// Null until the first preview, while the three chart models above exist from construction. The
// view keeps ownership of what these getters return.
QObject* StatsView::soundReduction() const { return soundReduction_.get(); }
QObject* StatsView::calendar() const { return calendar_.get(); }

}  // namespace hushtally
