/*
 * Turns a preview, the window's selection and a period into the values a QML page reads, running
 * two cancellable analyses on the way. Setters for preview, selection, period and enabled state
 * end in update(), which resets or prunes old state, decides on the report task, then on the
 * history task, and finally derives. The history request is made from the current report, so a
 * finished report calls update() again and thereby lets the history begin. Results stay in
 * periodReports_ and histories_, which the getters consult through DevicesRules. Tiles and ranking
 * rows are stored by derive(), while most other values are computed when read after changed().
 */
#include "pages/DevicesView.h"

#include "kit/BatteryBadge.h"
#include "kit/HeadphoneArtwork.h"
#include "kit/HourlyDistribution.h"
#include "kit/MacFormat.h"
#include "kit/MacHeadphoneNameModel.h"
#include "kit/MacTheme.h"
#include "kit/TrendChart.h"
#include "models/ListeningPalette.h"
#include "pages/DeviceSessionPaging.h"
#include "pages/PlaybackDeviceRules.h"
#include "platform/L10n.h"
#include "platform/SymbolNames.h"

#include <algorithm>

namespace hushtally {
namespace {

DevicePeriodReport buildReportDefault(const ListeningPreview& preview, DevicePeriod period,
                                      const ListeningPreview::AnalysisScope& analysis,
                                      const CancellationPredicate& cancellation) {
    return makePeriodReport(preview, period, analysis, cancellation);
}

DeviceHistoryAnalysis buildHistoryDefault(const ListeningPreview& preview, const HistoryRequest& request,
                                          const CancellationPredicate& cancellation) {
    // Declared here so that it outlives the build: whatever allRecords returns may refer into it
    // until the analyser is done.
    std::vector<ListeningRecord> joined;
    return DeviceHistoryAnalyzer::build(preview.allRecords(joined), request.scope.deviceID, request.scope.start, std::nullopt,
                                        preview.calendar(), preview.now(), cancellation);
}

QString qs(const std::string& text) { return QString::fromStdString(text); }

// Whether seconds holds a value decides the kind of tile: a duration of 0 is still a duration,
// while {} makes an invalid QVariant and the tile shows value and unit instead.
QVariantMap tile(const QString& title, std::string_view symbol, QVariant seconds, const QString& value,
                 const QString& unit, const QString& detail, const QColor& tint) {
    return QVariantMap{{"title", title},
                       {"iconName", SymbolNames::iconName(symbol)},
                       {"isDuration", seconds.isValid()},
                       {"seconds", seconds},
                       {"value", value},
                       {"unit", unit},
                       {"detail", detail},
                       {"tint", tint},
                       {"bars", QVariantList()}};
}

}  // namespace

// The argument is moved into services_ first, so the later initialisers read services_ and not
// services. They run in the order of declaration in the class: noCatalog_ must stay declared
// before artwork_, which may be built on a reference to it and must be destroyed first.
DevicesView::DevicesView(Services services, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      noCatalog_(std::make_unique<NoArtworkCatalog>()),
      carousel_(std::make_unique<DeviceCarousel>(
          DeviceCarousel::Services{services_.select, services_.nameModels, services_.artwork})),
      trend_(std::make_unique<TrendChartModel>()),
      hourly_(std::make_unique<HourlyDistributionModel>()),
      artwork_(std::make_unique<HeadphoneArtworkModel>(services_.artwork ? *services_.artwork : *noCatalog_)) {
    // The defaults are filled in once here; the rest of the class uses the timer and both builders
    // without testing for null.
    if (!services_.timer) services_.timer = std::make_unique<PreciseDelayTimer>();
    if (!services_.buildReport) services_.buildReport = buildReportDefault;
    if (!services_.buildHistory) services_.buildHistory = buildHistoryDefault;
    // Artwork can change on its own, without an input to this page, so its signal is passed on for
    // QML to read the hero values again.
    connect(artwork_.get(), &HeadphoneArtworkModel::changed, this, &DevicesView::changed);
}

DevicesView::~DevicesView() {
    // The timer's and the tasks' callbacks capture this, so both are stopped before any member is
    // destroyed.
    services_.timer->stop();
    reportTask_.cancel();
    historyTask_.cancel();
}

// --- Inputs ---

void DevicesView::setPreview(const ListeningPreview& preview) {
    // Unlike the other setters this one has no equality check: each call runs a full update, and
    // the request identities decide whether an analysis restarts.
    preview_ = preview.withCaches();
    // Each call builds the cards anew (with their name and artwork models): only a new preview does.
    carousel_->setHeadphones(preview_->headphones());
    update();
}

void DevicesView::setSelection(std::optional<std::string> id) {
    // An empty selection is a valid value. The headphone on show is resolved from this and the
    // preview by selectedHeadphone(), so other methods ask for that instead of reading selection_.
    if (id == selection_) return;
    selection_ = std::move(id);
    update();
}

void DevicesView::setEnabled(bool enabled) {
    // Disabling empties both task identities, which cancels running work and the pending timer.
    // Stored results stay, so enabling again can reuse them.
    if (enabled == enabled_) return;
    enabled_ = enabled;
    update();
}

void DevicesView::setPeriod(DevicePeriod period) {
    if (period == period_) return;
    period_ = period;
    update();
}

void DevicesView::choosePeriod(int index) {
    // An index outside the list is ignored; -1 already fails the first test and never reaches the
    // array.
    if (index >= 0 && index < static_cast<int>(allDevicePeriods.size())) setPeriod(allDevicePeriods[index]);
}

void DevicesView::select(const QString& id) {
    // selection_ is left alone here; it changes only when setSelection is called, so the page and
    // the window can't disagree.
    if (services_.select) services_.select(id.toStdString());
}

void DevicesView::openSettings() {
    if (services_.openSettings) services_.openSettings();
}

void DevicesView::retranslate() {
    // Tiles and ranking rows hold finished text, so they must be derived again in the new
    // language; values computed by getters follow from the changed signal that derive() sends.
    carousel_->retranslate();
    derive();
}

// Ranking rows store their names and need rebuilding, while session rows look names up when read
// and need only the signal.
void DevicesView::reloadNames() { derive(); }

// --- Derived values ---

const PreviewHeadphone* DevicesView::selectedHeadphone() const {
    // The pointer is borrowed. Ask again after preview_ or selection_ changes instead of keeping
    // it.
    return preview_ ? DevicesRules::shownHeadphone(*preview_, selection_) : nullptr;
}

const DevicePeriodReport* DevicesView::currentReport() const {
    if (!preview_) return nullptr;
    // The lookup takes the scope of the present preview as well as the period. Null is the normal
    // state while a report is being built, and callers fall back to empty values.
    return DevicesRules::currentReport(periodReports_, period_, DevicesRules::analysisScope(*preview_));
}

std::optional<HistoryRequest> DevicesView::historyRequest() const {
    if (!preview_) return std::nullopt;
    return DevicesRules::historyRequest(selectedHeadphone(), currentReport(), DevicesRules::analysisScope(*preview_));
}

std::optional<bool> DevicesView::hasLocalHistory() const {
    const PreviewHeadphone* headphone = selectedHeadphone();
    // Three answers are possible: yes, no, and not known. Having no headphone counts as not known,
    // and heroState() shows that as waiting.
    if (!headphone) return std::nullopt;
    return DevicesRules::hasLocalHistory(*headphone, currentReport());
}

const DeviceHistoryAnalysis* DevicesView::shownHistory() const {
    const PreviewHeadphone* headphone = selectedHeadphone();
    if (!headphone || !preview_) return nullptr;
    // What may be shown is judged by headphone and start of today. That is separate from
    // updateHistoryTask(), which compares whole requests to decide whether to build.
    return DevicesRules::shownHistory(histories_, *headphone, preview_->todayInterval().start);
}

std::optional<std::string> DevicesView::customPlaybackDeviceName(const std::string& key) const {
    // A demo preview reads only the page's own map, even when a store is present. An empty result
    // means there is no custom name, and the device's own name applies.
    if (preview_ && preview_->isDemo()) {
        const auto found = demoNames_.find(key);
        return found == demoNames_.end() ? std::nullopt : std::optional(found->second);
    }
    return services_.names ? services_.names->name(key) : std::nullopt;
}

std::expected<void, std::string> DevicesView::savePlaybackDeviceName(const std::optional<std::string>& name,
                                                                     const std::string& key) {
    if (!preview_ || preview_->isDemo() || !services_.names) {
        // Only a demo run comes without a store: its names live in the page and never fail.
        if (name) {
            demoNames_[key] = *name;
        } else {
            demoNames_.erase(key);
        }
        // The ranking rows were built with the old name, so they are derived again before
        // returning.
        derive();
        return {};
    }
    auto saved = services_.names->setName(name, key);
    // A refused save leaves the rows as they were and hands the store's error to the caller.
    if (saved) derive();
    return saved;
}

// --- Tasks and reactions ---

void DevicesView::update() {
    // The order matters: the page reset and pruning come before anything reads that state, and
    // derive() comes last to publish the outcome. Calling this from a finished task doesn't loop,
    // because an unchanged identity makes both task methods return early.
    runReactions();
    updateReportTask();
    updateHistoryTask();
    derive();
}

void DevicesView::runReactions() {
    if (!preview_) return;
    const std::optional<SessionScope> scope = DevicesRules::sessionScope(selectedHeadphone(), period_);
    // The outer optional says whether a scope was seen before, the inner one whether that scope
    // existed. The first run therefore keeps the page, while going from a headphone to none, or
    // back, returns to page 0.
    if (lastSessionScope_ && *lastSessionScope_ != scope) sessionPage_ = 0;
    lastSessionScope_ = scope;

    std::vector<std::string> ids;
    for (const PreviewHeadphone& headphone : preview_->headphones()) ids.push_back(headphone.id);
    // The lists are compared in order, so a, b becoming b, a also counts as a change and prunes,
    // though with the same IDs.
    if (lastIDs_ && *lastIDs_ != ids) DevicesRules::pruneHistories(histories_, ids);
    lastIDs_ = std::move(ids);
}

void DevicesView::updateReportTask() {
    std::optional<PeriodRequest> identity;
    // A hidden page or a missing preview gives an empty identity, which below means cancel and
    // start nothing.
    if (enabled_ && preview_) identity = PeriodRequest{period_, DevicesRules::analysisScope(*preview_)};
    if (identity == reportIdentity_) return;
    reportIdentity_ = identity;
    reportTask_.cancel();
    // Checked after the cancel: even when a stored report already answers, the run for the
    // previous request is no longer wanted.
    if (!identity || DevicesRules::answers(periodReports_, *identity)) return;
    // The build works on its own copies and doesn't capture this, so members may change while it
    // runs.
    const ListeningPreview preview = *preview_;
    const BuildReport build = services_.buildReport;
    const PeriodRequest request = *identity;
    reportTask_.run(
        request,
        [preview, build, request](std::stop_token stop) -> std::optional<DevicePeriodReport> {
            return build(preview, request.period, request.analysis, Cancellation::whenStopRequested(stop));
        },
        [this, request](KeyedTask<PeriodRequest, DevicePeriodReport>::Outcome outcome) {
            // A report fails only by cancellation; anything else is dropped as well, with nothing shown.
            if (!outcome) return;
            // Stored under the period that was asked for, not under period_. Each period keeps one
            // report, so one made for an older scope is replaced.
            periodReports_.insert_or_assign(request.period, std::move(*outcome));
            // A full update and not just derive(), since the new report can change the history
            // request.
            update();
        });
}

void DevicesView::updateHistoryTask() {
    std::optional<HistoryRequest> identity = enabled_ ? historyRequest() : std::nullopt;
    if (identity == historyIdentity_) return;
    historyIdentity_ = identity;
    // A pending start belongs to the previous request, so it is stopped even if the new one turns
    // out to be empty or already answered.
    services_.timer->stop();
    historyTask_.cancel();
    if (!identity) return;
    // A history is kept per headphone but reused only if its whole request is equal; a different
    // one for the same headphone is built anew.
    if (const auto found = histories_.find(identity->scope.deviceID);
        found != histories_.end() && found->second.request == *identity) {
        return;
    }
    // Each new request restarts the wait, so quick moves through the carousel start one analysis.
    // With requests at 0, 50 and 100 ms and a delay of 120 ms, only the last starts, at about 220
    // ms.
    services_.timer->start(historyDelay, [this, request = *identity] { startHistory(request); });
}

void DevicesView::startHistory(HistoryRequest request) {
    // The identity may have moved on since the timer was set. An empty identity also differs from
    // the request, so nothing starts for a disabled page.
    if (!preview_ || historyIdentity_ != request) return;
    const ListeningPreview preview = *preview_;
    const BuildHistory build = services_.buildHistory;
    historyTask_.run(
        request,
        [preview, build, request](std::stop_token stop) -> std::optional<DeviceHistoryAnalysis> {
            return build(preview, request, Cancellation::whenStopRequested(stop));
        },
        [this, request](KeyedTask<HistoryRequest, DeviceHistoryAnalysis>::Outcome outcome) {
            // A failed analysis stores nothing: the progress indicator stays until a later one succeeds.
            if (!outcome) return;
            // Filed under the headphone that was asked for, together with the request, which
            // updateHistoryTask() later compares.
            histories_.insert_or_assign(request.scope.deviceID, HistoryEntry{request, std::move(*outcome)});
            update();
        });
}

// --- What QML reads ---

void DevicesView::derive() {
    const PreviewHeadphone* headphone = selectedHeadphone();
    // With no headphone both models keep the previous one; heroName() and heroArtwork() then
    // return null so that it isn't shown.
    if (headphone) {
        artwork_->setHeadphone(*headphone, false);
        // One name model follows the shown headphone: QML holds on to it across changes.
        if (name_) {
            name_->setHeadphone(*headphone);
        } else if (services_.nameModels) {
            name_ = services_.nameModels(*headphone);
        }
    }
    const std::size_t count = static_cast<std::size_t>(sessionCount());
    // Only the page count is wanted here, so page 0 stands in for the current page.
    const std::size_t pages = SessionPaging::of(count, 0).pageCount;
    // The stored page is corrected only when the number of pages changes, and not on the first
    // run. If 5 pages become 3 while page 4 is stored, correctedPage gets 4 and 3.
    if (lastPageCount_ && *lastPageCount_ != pages) sessionPage_ = correctedPage(sessionPage_, pages);
    lastPageCount_ = pages;
    deriveHistory();
    deriveCarousel();
    emit changed();
}

void DevicesView::deriveCarousel() {
    carousel_->setSelectedDevice(selection_);
    const DevicePeriodReport* report = currentReport();
    if (!report || !preview_) {
        // No durations at all is passed on as an empty optional, so the carousel can tell a
        // missing report from a duration of 0.
        carousel_->setDurations(std::nullopt);
        return;
    }
    carousel_->setDurations(DevicesRules::carouselDurations(*preview_, *report));
}

void DevicesView::deriveHistory() {
    // Cleared before the early return, so tiles and rows of another headphone don't linger. The
    // two chart models keep their last data, and historyReady() tells QML whether it applies.
    tiles_.clear();
    rankingRows_.clear();
    const DeviceHistoryAnalysis* history = shownHistory();
    if (!history || !preview_) return;
    const QColor pale = paleAccent();
    const ListeningPreview& preview = *preview_;
    const auto dateText = [&](const std::optional<Date>& date) {
        return date ? MacFormat::date(*date, "yMMMd", preview.calendar()) : QStringLiteral("—");
    };
    const auto count = history->sessionCount;
    // Tiles passing {} as the third argument show text, the others a duration. The average per
    // session stays blank below one session, which avoids a division by zero; 7200 seconds over 4
    // sessions gives 1800.
    tiles_ = {
        tile(L10n::string("累计聆听"), "clock", history->summary.duration, {}, {},
             L10n::plural("%lld 个有记录日", history->recordedDays), pale),
        tile(L10n::string("平均音量"), "waveform", {}, MacFormat::decibels(history->summary.level), "dB(A)", {}, pale),
        tile(preview.sourceText(L10n::key("累计佩戴"), L10n::key("累计输出")), "headphones", {}, QString::number(count), L10n::plural("次", count),
             count < 1 ? QString()
                       : L10n::format("平均 %@", MacFormat::duration(history->summary.duration /
                                                                     static_cast<double>(count))),
             pale),
        tile(L10n::string("最长一次"), "timer", history->longest, {}, {}, {}, pale),
        tile(preview.sourceText(L10n::key("第一次佩戴"), L10n::key("第一次输出")), "calendar.badge.plus", {}, dateText(history->first), {}, {},
             pale),
        tile(preview.sourceText(L10n::key("最近一次佩戴"), L10n::key("最近一次输出")), "calendar.badge.clock", {}, dateText(history->last), {},
             {}, pale),
    };

    std::vector<TrendPoint> points;
    for (const StatsBucket& bucket : history->recentDays) {
        // Days still to come are left out, but a past day without a duration becomes a point at 0,
        // so the line keeps its place for quiet days.
        if (!bucket.future) points.push_back(TrendPoint{bucket.start, bucket.duration.value_or(0)});
    }
    TrendChartConfig config;
    config.points = std::move(points);
    config.label = L10n::string("近 30 天聆听时长");
    config.tint = pale;
    config.measure = ChartMeasure::duration;
    config.calendar = preview.calendar();
    trend_->setConfig(std::move(config));
    hourly_->setHours(history->hourlyDistribution);

    // Shares are measured against the history's whole duration, not against the sum of the devices
    // listed.
    const double total = history->summary.duration;
    for (const auto& usage : history->playbackDevices) {
        const std::string shown = PlaybackDeviceRules::shownName(usage, customPlaybackDeviceName(usage.key));
        // The row and its accessible name use the custom name when there is one, while the tooltip
        // keeps the device's own name, so a renamed device can still be recognised.
        rankingRows_.push_back(QVariantMap{
            {"key", qs(usage.key)},
            {"name", qs(shown)},
            {"durationText", MacFormat::duration(usage.duration)},
            {"percentText", MacFormat::percent(usageShare(usage.duration, total))},
            {"share", usageShare(usage.duration, total)},
            {"iconName", SymbolNames::iconName(PlaybackDeviceRules::iconName(usage))},
            {"tooltip", L10n::format("重命名播放设备：%@", usage.name)},
            {"accessibleName", L10n::format("重命名 %@", shown)},
        });
    }
}

QString DevicesView::subtitle() const {
    if (!preview_) return {};
    const QString count = L10n::plural("%lld 副耳机", static_cast<std::int64_t>(preview_->headphones().size()));
    const DevicePeriodReport* report = currentReport();
    // Until a report is there, the count stands alone instead of a misleading total.
    if (!report) return count;
    return L10n::format("%@ · 总时长 %@", count, MacFormat::duration(report->summary.duration));
}

QStringList DevicesView::periodTitles() const {
    QStringList titles;
    for (const DevicePeriod period : allDevicePeriods) titles.push_back(L10n::string(rawValue(period)));
    return titles;
}

QVariantList DevicesView::periodWidths() const {
    QVariantList widths;
    const QFont font = MacTheme::font(MacTheme::pixelSize(MacTheme::TextStyle::subheadline), QFont::DemiBold);
    // Widths are measured from the translated titles, so they change with the language and must be
    // read again after retranslate().
    for (const double width : DevicesLayoutRules::segmentWidths(periodTitles(), font)) widths.push_back(width);
    return widths;
}

int DevicesView::periodIndex() const {
    // The index refers to the same array that choosePeriod() reads, so a value given to QML can be
    // handed straight back.
    return static_cast<int>(std::ranges::find(allDevicePeriods, period_) - allDevicePeriods.begin());
}

QColor DevicesView::periodTint() const {
    const PreviewHeadphone* headphone = selectedHeadphone();
    return headphone ? paleAccentColor(*headphone) : MacTheme::color(ListeningPalette::frost);
}

QString DevicesView::shownID() const {
    const PreviewHeadphone* headphone = selectedHeadphone();
    return headphone ? qs(headphone->id) : QString();
}

QString DevicesView::shownName() const {
    const PreviewHeadphone* headphone = selectedHeadphone();
    return headphone ? qs(headphone->displayName()) : QString();
}

QColor DevicesView::accent() const {
    const PreviewHeadphone* headphone = selectedHeadphone();
    return headphone ? MacTheme::color(headphone->accentColor()) : MacTheme::color(ListeningPalette::frost);
}

QColor DevicesView::paleAccent() const { return periodTint(); }

QObject* DevicesView::heroName() const { return hasHeadphone() ? name_.get() : nullptr; }
QObject* DevicesView::heroArtwork() const { return hasHeadphone() ? artwork_.get() : nullptr; }

QString DevicesView::heroState() const {
    const std::optional<bool> local = hasLocalHistory();
    if (!local) return QStringLiteral("waiting");
    return *local ? QStringLiteral("report") : QStringLiteral("unsynced");
}

double DevicesView::heroSeconds() const {
    const DevicePeriodReport* report = currentReport();
    const PreviewHeadphone* headphone = selectedHeadphone();
    // 0 also stands for having no report yet; heroState() is what tells QML the cases apart.
    return report && headphone ? DevicesRules::share(*report, headphone->id).seconds : 0;
}

QString DevicesView::heroShareText() const {
    const DevicePeriodReport* report = currentReport();
    const PreviewHeadphone* headphone = selectedHeadphone();
    if (!report || !headphone) return {};
    return L10n::format("%@ · 占 %@", L10n::string(rawValue(period_)),
                        MacFormat::percent(DevicesRules::share(*report, headphone->id).fraction));
}

bool DevicesView::isMacOutput() const {
    const PreviewHeadphone* headphone = selectedHeadphone();
    return headphone && DevicesRules::isMacOutput(*headphone);
}

// Comparing the optional with true makes the unknown state count as false, so details stay hidden
// while waiting.
bool DevicesView::showsDetail() const { return hasLocalHistory() == true; }

// --- Sessions ---

namespace {

// One lasting empty list lets sessionRows() bind a reference in both cases, without a copy or a
// temporary.
const DeviceSessions& noSessions() {
    static const DeviceSessions none;
    return none;
}

}  // namespace

QString DevicesView::sessionTitle() const {
    if (!preview_) return {};
    return preview_->isOutputOnly() ? L10n::string("本周期输出记录") : L10n::string("本周期佩戴记录");
}

int DevicesView::sessionCount() const {
    const DevicePeriodReport* report = currentReport();
    const PreviewHeadphone* headphone = selectedHeadphone();
    if (!report || !headphone) return 0;
    const auto found = report->sessions.find(headphone->id);
    return found == report->sessions.end() ? 0 : static_cast<int>(found->second.size());
}

QVariantList DevicesView::sessionRows() const {
    QVariantList rows;
    const DevicePeriodReport* report = currentReport();
    const PreviewHeadphone* headphone = selectedHeadphone();
    if (!report || !headphone || !preview_) return rows;
    const auto found = report->sessions.find(headphone->id);
    const DeviceSessions& sessions = found == report->sessions.end() ? noSessions() : found->second;
    // Paging is computed from the stored page and the present size, and the loop runs from first
    // up to but not including end.
    const SessionPaging paging = SessionPaging::of(sessions.size(), sessionPage_);
    const MacFormat::TimeFormat times(preview_->calendar());
    const PlaybackNameLookup lookup = [this](const std::string& key) { return customPlaybackDeviceName(key); };
    for (std::size_t index = paging.first; index < paging.end; ++index) {
        const ListeningSession session = sessions[index];
        QStringList names;
        for (const std::string& name : sessionPlaybackNames(session, lookup)) names.push_back(qs(name));
        // A session without a level gets a bare dash, with no unit behind it.
        rows.push_back(QVariantMap{
            {"id", qs(session.id())},
            {"date", MacFormat::date(session.start, "MMMd", preview_->calendar())},
            {"names", names.join(QStringLiteral("、"))},
            {"span", L10n::format("%@–%@", times(session.start), times(session.end))},
            {"duration", MacFormat::duration(session.duration)},
            {"level", session.level ? L10n::format("%@ dB(A)", MacFormat::decibels(session.level))
                                    : L10n::string("—")},
        });
    }
    return rows;
}

int DevicesView::shownSessionPage() const {
    return static_cast<int>(SessionPaging::of(static_cast<std::size_t>(sessionCount()), sessionPage_).page);
}

int DevicesView::sessionPageCount() const {
    return static_cast<int>(SessionPaging::of(static_cast<std::size_t>(sessionCount()), sessionPage_).pageCount);
}

void DevicesView::setSessionPage(std::size_t page) {
    sessionPage_ = page;
    // No derive() is needed, since rows and page number are computed when read. The signal comes
    // before revealSessions() so that QML hears of the new rows before it scrolls.
    emit changed();
    emit revealSessions();
}

void DevicesView::previousSessionPage() {
    const SessionPaging paging = SessionPaging::of(static_cast<std::size_t>(sessionCount()), sessionPage_);
    // hasPrevious() also guards the subtraction: the page is passed on as an unsigned number, and
    // 0 minus 1 would wrap to a huge one.
    if (paging.hasPrevious()) setSessionPage(paging.page - 1);
}

void DevicesView::nextSessionPage() {
    const SessionPaging paging = SessionPaging::of(static_cast<std::size_t>(sessionCount()), sessionPage_);
    if (paging.hasNext()) setSessionPage(paging.page + 1);
}

// --- The rename sheet ---

void DevicesView::editPlaybackDevice(const QString& key) {
    const DeviceHistoryAnalysis* history = shownHistory();
    // Without a shown history, or with a key it doesn't hold, the request is dropped and no sheet
    // opens.
    if (!history) return;
    const auto usage = std::ranges::find_if(history->playbackDevices,
                                            [&](const auto& device) { return device.key == key.toStdString(); });
    if (usage == history->playbackDevices.end()) return;
    // A fresh sheet each time: its text starts again from the name as it stands now.
    editing_ = *usage;
    // The usage is copied and the custom name taken now, so a history that arrives while the sheet
    // is open doesn't alter it. Both are set before the signal, as QML reads them together.
    editingCustomName_ = customPlaybackDeviceName(usage->key);
    emit editingChanged();
}

QString DevicesView::editDefaultName() const { return editing_ ? qs(editing_->name) : QString(); }

QString DevicesView::editInitialText() const {
    if (!editing_) return {};
    return qs(editingCustomName_.value_or(editing_->name));
}

bool DevicesView::commitPlaybackName(const QString& typed) {
    if (!editing_) return false;
    const auto name = PlaybackDeviceRules::committedName(typed.toStdString(), editing_->name);
    // The key is passed by reference into editing_, so the editor may be closed only after the
    // save has returned.
    if (!savePlaybackDeviceName(name, editing_->key)) return false;
    closeNameEditor();
    return true;
}

bool DevicesView::restoreDefaultPlaybackName() {
    if (!editing_) return false;
    // An empty name asks for the custom name to be removed, which brings the device's own name
    // back.
    if (!savePlaybackDeviceName(std::nullopt, editing_->key)) return false;
    closeNameEditor();
    return true;
}

void DevicesView::closeNameEditor() {
    // Closing twice is harmless: the second call finds nothing open and sends no signal.
    if (!editing_) return;
    editing_.reset();
    editingCustomName_.reset();
    emit editingChanged();
}

// The narrow title survives only while every report since the alert opened concerned playback
// names. After true then false the title widens; a further true still gives false, equals what is
// stored, and sends no signal.
void DevicesView::reportStoreFailure(bool playbackNamesOnly) {
    // Told again while shown, the alert speaks for everything undone since it opened.
    const bool namesOnly = playbackNamesOnly && (!showsStoreFailure_ || storeFailureNamesOnly_);
    if (showsStoreFailure_ && namesOnly == storeFailureNamesOnly_) return;
    showsStoreFailure_ = true;
    storeFailureNamesOnly_ = namesOnly;
    emit storeFailureChanged();
}

QString DevicesView::storeFailureTitle() const {
    return storeFailureNamesOnly_ ? L10n::string("无法保存播放设备名称") : L10n::string("无法保存耳机设置");
}

void DevicesView::acknowledgeStoreFailure() {
    if (!showsStoreFailure_) return;
    // The kind of failure is left as it is: the next report ignores it because no alert is showing
    // then.
    showsStoreFailure_ = false;
    emit storeFailureChanged();
}

// --- Layout ---

double DevicesView::contentWidth(double pageWidth) const { return DevicesLayoutRules::contentWidth(pageWidth); }

QString DevicesView::icon(const QString& symbol) const { return SymbolNames::iconName(symbol.toStdString()); }

QVariantMap DevicesView::arrangement(double width, double height) const {
    const DevicesLayout layout = DevicesLayoutRules::arrangement(width, height);
    return QVariantMap{{"wide", layout.wide},
                       {"carouselWidth", layout.carouselWidth},
                       {"carouselHeight", layout.carouselHeight}};
}

}  // namespace hushtally
