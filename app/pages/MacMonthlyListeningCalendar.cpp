/*
 * Shows a month of listening as a calendar grid with details for one day. The functions in
 * CalendarRules compute cells, texts and statistics from a preview and a loading state, while
 * MacMonthlyListeningCalendar keeps the month, selection and state and hands the results to QML. A
 * new preview, month or language goes through refresh(): startTasks() starts the background work
 * whose request has changed, then derive() rebuilds what is shown and emits changed. Finished
 * month statistics run refresh() again, because stickers can only be chosen from them; finished
 * stickers need only derive().
 */
#include "pages/MacMonthlyListeningCalendar.h"

#include "kit/HeadphoneArtwork.h"
#include "kit/MacFormat.h"
#include "platform/L10n.h"
#include "platform/SymbolNames.h"
#include "preview/DevicePageAnalyzer.h"

#include <unicode/dtfmtsym.h>

#include <algorithm>
#include <cmath>

namespace hushtally {

// Cuts the line at the first occurrence of the emoji, so that the three parts joined give the line
// again. A line "a X b" with emoji "X" becomes "a ", "X" and " b". An empty emoji would be found
// at position 0, so it is treated as absent, and the whole line then goes into the first part.
CalendarEmojiLine CalendarEmojiLine::around(const QString& line, const QString& emoji) {
    const qsizetype at = emoji.isEmpty() ? -1 : line.indexOf(emoji);
    if (at < 0) return {line, {}, {}};
    return {line.left(at), emoji, line.mid(at + emoji.size())};
}

namespace CalendarRules {

std::optional<DateInterval> monthInterval(const Calendar& calendar, Date date) {
    return calendar.dateInterval(CalendarComponent::month, date);
}

std::vector<Date> monthDays(const Calendar& calendar, DateInterval month) {
    std::vector<Date> days;
    // A month has at most 31 days, so the try at offset 32 is never needed; the bound only stops a
    // calendar that never reaches the month's end. Each day is counted from the month's start in
    // calendar days, not in steps of 24 hours, so days with a clock change still begin at their
    // own first moment.
    for (int offset = 0; offset < 32; ++offset) {
        const auto day = calendar.startOfDayByAdding(offset, month.start);
        if (!day || *day >= month.end()) break;
        days.push_back(*day);
    }
    return days;
}

// Adding 7 keeps the difference from going negative. With Monday (2) as first weekday and a month
// starting on Sunday (1), (1 - 2 + 7) % 7 gives 6 blanks. An unknown weekday counts as the first
// one and gives none.
int leadingBlanks(const Calendar& calendar, Date monthStart) {
    const int weekday = calendar.component(CalendarComponent::weekday, monthStart).value_or(calendar.firstWeekday());
    return (weekday - calendar.firstWeekday() + 7) % 7;
}

// Rounds up to whole weeks: 6 blanks and 31 days give 43 / 7 = 6 rows, while no blanks and 28 days
// give 34 / 7 = 4.
int rowCount(int leadingBlanks, int dayCount) { return (leadingBlanks + dayCount + 6) / 7; }

// Tests the upper end only, so a month yet to come would also count as current; steppedAnchor
// refuses those.
bool isCurrentMonth(const ListeningPreview& preview, DateInterval month) { return preview.now() < month.end(); }

// Without a selection the current month opens on today and an earlier month on its first day. A
// selection is not checked against the month, so whoever changes the month must clear it.
Date effectiveDay(std::optional<Date> selected, const ListeningPreview& preview, DateInterval month) {
    if (selected) return *selected;
    if (isCurrentMonth(preview, month)) return preview.todayInterval().start;
    return month.start;
}

// Counts from the month's start, so no day number has to be fitted into a shorter month. A month
// starting exactly now is accepted and a later one refused, which ends forward steps at the
// current month.
std::optional<Date> steppedAnchor(const Calendar& calendar, DateInterval month, int delta, Date now) {
    const auto anchor = calendar.dateByAdding(CalendarComponent::month, delta, month.start);
    if (!anchor || *anchor > now) return std::nullopt;
    return anchor;
}

// The month holding the history's start is the last one back: with a history from 10 March, April
// gives true, but 1 March is not after 10 March and gives false.
bool canStepBack(const ListeningPreview& preview, DateInterval month) { return month.start > preview.historyStart(); }

// The text under a day's number. A missing duration shows as a space for a future day, a middle
// dot while loading and a dash otherwise.
QString shortDuration(std::optional<double> seconds, bool future, CalendarLoadingState::Kind kind) {
    if (!seconds) {
        if (future) return QStringLiteral(" ");
        return kind == CalendarLoadingState::Kind::loading ? QStringLiteral("\u00B7") : QStringLiteral("\u2014");
    }
    // Whole minutes are cut off, not rounded: 3599 seconds give 59 minutes, and 3900 seconds give
    // 65, shown as 1 hour 05. A duration of zero falls under the "less than a minute" text.
    const auto minutes = static_cast<long long>(std::trunc(*seconds / 60));
    if (minutes == 0) return L10n::string("<1分");
    if (minutes < 60) return L10n::format("%d分", minutes);
    return L10n::format("%d时%02d分", minutes / 60, minutes % 60);
}

// The step to 0.07 keeps even the shortest listening visible, while a day without any stays
// untinted. Intensity 0.5 gives 0.195 and the longest day, at 1, gives 0.32.
double tintOpacity(double intensity) { return intensity > 0 ? 0.07 + 0.25 * intensity : 0; }

// The text for a day without a duration. The switch has no default so that a compiler can warn
// about a new kind, which would otherwise fall through to the "no records" text.
QString dayStatus(const ListeningPreview& preview, CalendarLoadingState::Kind kind) {
    switch (kind) {
    case CalendarLoadingState::Kind::loading:
        return L10n::string("正在读取当天记录…");
    case CalendarLoadingState::Kind::failed:
        return L10n::string("记录暂不可用");
    case CalendarLoadingState::Kind::ready:
        break;
    }
    return preview.sourceText(L10n::key("当天暂无耳机佩戴记录"), L10n::key("当天暂无耳机输出记录"));
}

QStringList weekdaySymbols(const Calendar& calendar) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::DateFormatSymbols symbols(L10n::formattingLocale(), status);
    int32_t count = 0;
    // The array belongs to symbols, so the names have to be copied out before that object goes. If
    // ICU fails, the pointer is null and the result is seven empty strings, which keeps the
    // columns in place.
    const icu::UnicodeString* names =
        U_SUCCESS(status) ? symbols.getWeekdays(count, icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::NARROW)
                          : nullptr;
    QStringList result;
    for (int column = 0; column < 7; ++column) {
        // ICU's list starts with an empty entry, then Sunday (1) to Saturday (7).
        const int weekday = (calendar.firstWeekday() + column - 1) % 7 + 1;
        if (names && weekday < count) {
            const icu::UnicodeString& name = names[weekday];
            // Both sides are UTF-16, so the units are copied as they are. The length is passed
            // because the buffer need not end in a zero.
            result.push_back(QString(reinterpret_cast<const QChar*>(name.getBuffer()), name.length()));
        } else {
            result.push_back(QString());
        }
    }
    return result;
}

StatsAnalysis monthStatistics(const ListeningPreview& preview, DateInterval month, const CancellationPredicate& cancellation) {
    // A prepared preview holds its sources joined already: read them in place rather than copy years
    // of records for one month.
    std::vector<ListeningRecord> joined;
    // The joined vector is lent to allRecords and has to live until periodStatistics returns. By
    // default this runs on a pool thread, so it works from its arguments alone; cancellation
    // becomes true once the task is asked to stop.
    return DevicePageAnalyzer::periodStatistics(preview.allRecords(joined), month, false, preview.calendar(), preview.now(), std::nullopt,
                                                false, cancellation);
}

namespace {

using BucketsByDay = std::map<Date, const StatsAnalysis::Bucket*>;

// The values point into the state's analysis, so the map must not outlive the state or a change to
// it. It is empty unless the state is ready.
BucketsByDay bucketsByDay(const CalendarLoadingState& state) {
    BucketsByDay buckets;
    if (!state.isReady()) return buckets;
    for (const auto& bucket : state.analysis->buckets) buckets.emplace(bucket.start, &bucket);
    return buckets;
}

// Returns 0 when there is nothing to compare, since max_element of an empty list has no element to
// read; cells() checks for that before dividing.
double longestDay(const CalendarLoadingState& state) {
    if (!state.isReady() || state.analysis->days.empty()) return 0;
    return *std::max_element(state.analysis->days.begin(), state.analysis->days.end());
}

QString deviceName(const ListeningPreview& preview, const StatsAnalysis::DailyDevice& device) {
    if (const PreviewHeadphone* headphone = preview.headphone(device.key)) {
        return QString::fromStdString(headphone->displayName());
    }
    return QString::fromStdString(device.artwork.name);
}

// Abbreviated month, day and wide weekday: the cells' labels and the panel's date.
const LocalizedDateFormatter& dayLabels(const Calendar& calendar) { return MacFormat::dateFormatter("MMMdEEEE", calendar); }

}  // namespace

std::vector<CalendarCell> cells(const ListeningPreview& preview, DateInterval month, const CalendarLoadingState& state,
                                Date selectedDay) {
    const Calendar& calendar = preview.calendar();
    const std::vector<Date> days = monthDays(calendar, month);
    const int blanks = leadingBlanks(calendar, month.start);
    // Whole weeks, so blanks can follow the last day as well: 6 blanks and 31 days fill 37 of 42
    // cells and leave 5 at the end. Cells outside the month keep their default values.
    const int count = rowCount(blanks, static_cast<int>(days.size())) * 7;
    const BucketsByDay buckets = bucketsByDay(state);
    const double longest = longestDay(state);
    const LocalizedDateFormatter& labels = dayLabels(calendar);
    std::vector<CalendarCell> result(static_cast<std::size_t>(count));
    for (std::size_t k = 0; k < days.size(); ++k) {
        CalendarCell& cell = result[k + static_cast<std::size_t>(blanks)];
        const Date date = days[k];
        // Matches on the exact moment, so a bucket has to start at the same first moment of the
        // day that monthDays computes.
        const auto found = buckets.find(date);
        const StatsAnalysis::Bucket* bucket = found == buckets.end() ? nullptr : found->second;
        cell.blank = false;
        cell.dayNumber = static_cast<int>(k) + 1;
        cell.date = date;
        // Compares the day's start, so today is not a future day even though it is still running.
        cell.future = date > preview.now();
        cell.today = calendar.isSameDay(date, preview.now());
        cell.selected = date == selectedDay;
        // A bucket may exist without a duration; such a day is treated like one without a bucket.
        cell.duration = bucket ? bucket->duration : std::nullopt;
        cell.mood = cell.future ? std::nullopt : preview.mood(date);
        // Relative to the longest day of this month, so tints cannot be compared between months. A
        // day of 2 hours in a month whose longest is 8 gets 0.25.
        const double intensity = cell.duration && longest > 0 ? *cell.duration / longest : 0;
        cell.shortText = shortDuration(cell.duration, cell.future, state.kind);
        cell.tintOpacity = tintOpacity(intensity);
        // The selection's ring takes precedence, so a selected today looks like any other selected
        // day.
        cell.ringWidth = cell.selected ? 1.5 : cell.today ? 0.5 : 0;
        cell.ringOpacity = cell.selected ? 0.95 : cell.today ? 0.4 : 0;
        cell.label = labels.string(date);
        // The parts are spoken in a fixed order: duration or the reason it is missing, most worn
        // device, then mood.
        QStringList values;
        if (cell.future) {
            values.push_back(L10n::string("尚未到来"));
        } else if (!cell.duration) {
            values.push_back(dayStatus(preview, state.kind));
        } else {
            values.push_back(MacFormat::duration(*cell.duration));
        }
        if (bucket && bucket->mostWornDevice) {
            cell.mostWornKey = bucket->mostWornDevice->key;
            values.push_back(deviceName(preview, *bucket->mostWornDevice));
        }
        if (cell.mood) values.push_back(ListeningMoods::title(*cell.mood));
        cell.accessibilityValue = values.join(QStringLiteral("\uFF0C"));
    }
    return result;
}

// Fills either the status or the duration with its summary and rows, never both. The mood is set
// before that choice, so it also appears on days without records.
CalendarDayDetail dayDetail(const ListeningPreview& preview, Date day, const CalendarLoadingState& state) {
    CalendarDayDetail detail;
    detail.date = dayLabels(preview.calendar()).string(day);
    if (const auto mood = preview.mood(day)) {
        const QString emoji = QString::fromUtf8(ListeningMoods::rawValue(*mood));
        // The same emoji string goes into the text and into the search, so the split finds it
        // wherever a translation puts it.
        detail.moodLine = CalendarEmojiLine::around(L10n::format("心情 · %@ %@", emoji, ListeningMoods::title(*mood)), emoji);
    }
    const StatsAnalysis::Bucket* bucket = nullptr;
    if (state.isReady()) {
        for (const auto& candidate : state.analysis->buckets) {
            if (candidate.start == day) bucket = &candidate;
        }
    }
    if (!bucket || !bucket->duration) {
        detail.status = dayStatus(preview, state.kind);
        return detail;
    }
    detail.duration = bucket->duration;
    const QString longest = MacFormat::duration(bucket->longestSession);
    detail.summary = preview.isOutputOnly() ? L10n::plural("输出 %lld 次 · 最长 %@", bucket->sessionCount, longest)
                                            : L10n::plural("佩戴 %lld 次 · 最长 %@", bucket->sessionCount, longest);
    int rank = 0;
    // Ranks follow the order the analysis supplies; nothing is sorted here. Each row also carries
    // the day's duration as the total for its share.
    for (const auto& usage : bucket->dailyDeviceUsage) {
        CalendarDayRow row{++rank, usage.key, {}, usage.duration, *bucket->duration, false};
        // The name comes from the preview's headphone if it has one, then from the analysis's
        // catalog, then from a general text. Only the first case sets hasHeadphone.
        if (const PreviewHeadphone* headphone = preview.headphone(usage.key)) {
            row.name = QString::fromStdString(headphone->displayName());
            row.hasHeadphone = true;
        } else if (const auto entry = state.analysis->dailyDeviceCatalog.find(usage.key);
                   entry != state.analysis->dailyDeviceCatalog.end()) {
            row.name = QString::fromStdString(entry->second.name);
        } else {
            row.name = L10n::string("未知耳机");
        }
        detail.rows.push_back(std::move(row));
    }
    return detail;
}

}  // namespace CalendarRules

MacMonthlyListeningCalendar::MacMonthlyListeningCalendar(Services services, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      monthTask_(services_.pool ? services_.pool : QThreadPool::globalInstance()),
      stickers_(StickerPreparation::Services{services_.artwork, services_.decoder, services_.assetImages, services_.pool}) {
    if (!services_.analysis) services_.analysis = CalendarRules::monthStatistics;
    if (!services_.artwork) {
        noCatalog_ = std::make_unique<NoArtworkCatalog>();
        services_.artwork = noCatalog_.get();
    }
}

MacMonthlyListeningCalendar::MacMonthlyListeningCalendar() : MacMonthlyListeningCalendar(Services{}) {}

MacMonthlyListeningCalendar::~MacMonthlyListeningCalendar() = default;

// With no anchor the month is the one holding the preview's present moment, so it moves along with
// each new preview.
std::optional<DateInterval> MacMonthlyListeningCalendar::monthInterval() const {
    if (!preview_) return std::nullopt;
    return CalendarRules::monthInterval(preview_->calendar(), monthAnchor_.value_or(preview_->now()));
}

void MacMonthlyListeningCalendar::setPreview(const ListeningPreview& preview) {
    preview_ = preview;
    // A month that follows the date rolls over at midnight: the old month's figures and selection must
    // not stand under the new month's title, so the change counts as a return to the current month.
    const auto month = monthInterval();
    // Compares with the month derive() last showed. A month that was stepped to has an anchor and
    // is left alone, and within the same month the old figures stay up until new ones are loaded.
    if (!monthAnchor_ && month && shownMonthStart_ && month->start != *shownMonthStart_) {
        selectedDay_.reset();
        state_ = CalendarLoadingState{};
    }
    refresh();
}

// Disabling cancels the work but leaves state_ and the shown month as they are; enabling again
// goes through loadMonth, which reuses a state that still fits.
void MacMonthlyListeningCalendar::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    emit enabledChanged();
    startTasks();
}

// The texts are built in derive(), so a language change has to run it again; the weekday initials
// follow because their key includes the locale.
void MacMonthlyListeningCalendar::retranslate() { refresh(); }

void MacMonthlyListeningCalendar::stepMonth(int delta) {
    const auto month = monthInterval();
    if (!month) return;
    const auto anchor = CalendarRules::steppedAnchor(preview_->calendar(), *month, delta, preview_->now());
    if (!anchor) return;
    monthAnchor_ = anchor;
    // The selection and figures belong to the month being left. Both are cleared before refresh()
    // so that derive() cannot draw them under the new title.
    selectedDay_.reset();
    state_ = CalendarLoadingState{};
    refresh();
}

void MacMonthlyListeningCalendar::returnToCurrentMonth() {
    if (!preview_) return;
    // Removing the anchor, rather than setting it to this month, is what lets the calendar follow
    // the date again.
    monthAnchor_.reset();
    selectedDay_.reset();
    state_ = CalendarLoadingState{};
    refresh();
}

// Looks the number up among the shown cells, so numbers outside the month and future days are
// ignored. The cell's date is the day's first moment, which dayDetail needs to find its bucket. A
// selection changes no request, so derive() is enough.
void MacMonthlyListeningCalendar::selectDay(int dayNumber) {
    for (const CalendarCell& cell : cells_) {
        if (cell.blank || cell.future || cell.dayNumber != dayNumber) continue;
        selectedDay_ = cell.date;
        derive();
        return;
    }
}

void MacMonthlyListeningCalendar::refresh() {
    startTasks();
    derive();
}

// Each task's identity is its request while the card is enabled and none while it is not.
void MacMonthlyListeningCalendar::startTasks() {
    const auto month = monthInterval();
    if (!enabled_ || !month) {
        // Forgetting both identities makes the next enabled call start over, even for the same
        // month.
        monthIdentity_.reset();
        monthTask_.cancel();
        stickers_.cancel();
        stickerKey_.reset();
        return;
    }
    // Like any task keyed by its request, the month is loaded once per identity: a failure stays
    // until the scope changes or the card is enabled again.
    const auto scope = preview_->analysisScope(*month);
    if (monthIdentity_ != scope) {
        // Stored before loading, because the load's result calls refresh() and so comes back here.
        // The identity then matches, and a failure does not set off an endless series of loads.
        monthIdentity_ = scope;
        loadMonth(scope, *month);
    }

    // Until the month is ready the sources are empty; the result's refresh() brings the real ones.
    // The key takes its copy before the sources are moved into the task.
    StickerSources sources = stickerSources();
    if (stickerKey_ == sources) return;
    stickerKey_ = sources;
    stickers_.start(std::move(sources), preparedStickers_, [this](StickerSet set) {
        preparedStickers_ = std::move(set);
        derive();
    });
}

void MacMonthlyListeningCalendar::loadMonth(const ListeningPreview::AnalysisScope& scope, DateInterval month) {
    // The figures at hand already answer this request, as after disabling and enabling again. A
    // task still running for another scope is cancelled so that it cannot replace them.
    if (state_.isReady() && state_.scope == scope) {
        monthTask_.cancel();
        return;
    }
    // The preview is copied whole (its record lists are shared); joining them happens on the pool.
    monthTask_.run(
        scope,
        [analysis = services_.analysis, preview = *preview_, month](std::stop_token stop) {
            return std::optional(analysis(preview, month, [&stop] { return stop.stop_requested(); }));
        },
        [this, scope](KeyedTask<ListeningPreview::AnalysisScope, StatsAnalysis>::Outcome outcome) {
            state_ = outcome ? CalendarLoadingState::ready(scope, std::move(*outcome)) : CalendarLoadingState::failed();
            refresh();
        });
}

StickerSources MacMonthlyListeningCalendar::stickerSources() const {
    if (!preview_ || !state_.isReady()) return {};
    return CalendarStickers::sources(*state_.analysis, *preview_, *services_.artwork);
}

// Prepared images count only while they were made from the current sources. Until a new set
// arrives there are none, so images of another month or preview are not shown.
std::map<std::string, QImage> MacMonthlyListeningCalendar::shownThumbnails() const {
    if (!preparedStickers_ || preparedStickers_->sources != stickerSources()) return {};
    return preparedStickers_->thumbnails;
}

// Rebuilds what QML reads from the preview, selection and state. Without a preview or month it
// returns early, and what was shown before stays. Everything is stored before changed is emitted,
// because QML reads the properties again in response.
void MacMonthlyListeningCalendar::derive() {
    const auto month = monthInterval();
    if (!preview_ || !month) return;
    shownMonthStart_ = month->start;
    const Date day = CalendarRules::effectiveDay(selectedDay_, *preview_, *month);
    cells_ = CalendarRules::cells(*preview_, *month, state_, day);
    detail_ = CalendarRules::dayDetail(*preview_, day, state_);
    monthTitle_ = MacFormat::date(month->start, "yMMM", preview_->calendar());
    // The initials change only with the language or the first weekday; reading ICU's symbols costs
    // more than all the rest of a redraw's texts.
    const std::pair<std::string, int> weekdaysKey{L10n::localeIdentifier(), preview_->calendar().firstWeekday()};
    if (weekdaysKey_ != weekdaysKey) {
        weekdaysKey_ = weekdaysKey;
        weekdays_ = CalendarRules::weekdaySymbols(preview_->calendar());
    }
    cellList_ = makeCellList();
    dayRowList_ = makeDayRowList();
    emit changed();
}

QVariant MacMonthlyListeningCalendar::stickerImage(int dayNumber) const {
    const auto found = stickerImages_.find(dayNumber);
    return found == stickerImages_.end() ? QVariant() : QVariant(found->second);
}

QVariantList MacMonthlyListeningCalendar::makeCellList() {
    const auto thumbnails = shownThumbnails();
    // Rebuilt together with the list, so hasThumbnail is true exactly for the day numbers that
    // stickerImage() can answer.
    stickerImages_.clear();
    QVariantList list;
    for (const CalendarCell& cell : cells_) {
        // A blank cell's map has this key alone, so a reader has to check it before using the
        // others.
        QVariantMap map{{"blank", cell.blank}};
        if (!cell.blank) {
            bool hasThumbnail = false;
            if (cell.mostWornKey) {
                if (const auto found = thumbnails.find(*cell.mostWornKey); found != thumbnails.end()) {
                    stickerImages_.emplace(cell.dayNumber, found->second);
                    hasThumbnail = true;
                }
            }
            map.insert({
                {"dayNumber", cell.dayNumber},
                {"future", cell.future},
                {"today", cell.today},
                {"selected", cell.selected},
                {"hasDuration", cell.duration.has_value()},
                {"shortText", cell.shortText},
                {"tintOpacity", cell.tintOpacity},
                {"ringWidth", cell.ringWidth},
                {"ringOpacity", cell.ringOpacity},
                {"hasHeadphone", cell.mostWornKey.has_value()},
                {"hasThumbnail", hasThumbnail},
                {"moodEmoji", cell.mood ? QString::fromUtf8(ListeningMoods::rawValue(*cell.mood)) : QString()},
                {"label", cell.label},
                {"accessibilityValue", cell.accessibilityValue},
            });
        }
        list.push_back(map);
    }
    return list;
}

QVariantList MacMonthlyListeningCalendar::makeDayRowList() {
    QVariantList list;
    // The new models are collected here, while rowArtworks_ keeps the old ones alive until the new
    // list is complete.
    std::vector<std::unique_ptr<HeadphoneArtworkModel>> artworks;
    if (detail_) {
        for (const CalendarDayRow& row : detail_->rows) {
            std::unique_ptr<HeadphoneArtworkModel> artwork;
            // A device the preview does not know gets no model; its row carries a null artwork.
            if (const PreviewHeadphone* headphone = preview_->headphone(row.key)) {
                artwork = std::make_unique<HeadphoneArtworkModel>(*services_.artwork);
                artwork->setHeadphone(*headphone, false);
            }
            const double share = usageShare(row.duration, row.total);
            list.push_back(QVariantMap{
                {"key", QString::fromStdString(row.key)},
                {"rank", row.rank},
                {"name", row.name},
                {"durationText", MacFormat::duration(row.duration)},
                {"percentText", MacFormat::percent(share)},
                {"share", share},
                {"artwork", QVariant::fromValue<QObject*>(artwork.get())},
                {"iconName", SymbolNames::iconName("headphones")},
            });
            artworks.push_back(std::move(artwork));
        }
    }
    // The old models go after QML let go of them.
    for (auto& old : rowArtworks_) {
        // QML still holds the previous list until changed is emitted, so the unique_ptr gives up
        // the model and the event loop deletes it later instead of here.
        if (old) old.release()->deleteLater();
    }
    rowArtworks_ = std::move(artworks);
    return list;
}

QString MacMonthlyListeningCalendar::title() const { return L10n::string("每月记录"); }
QString MacMonthlyListeningCalendar::returnTitle() const { return L10n::string("本月"); }
QString MacMonthlyListeningCalendar::previousLabel() const { return L10n::string("上个月"); }
QString MacMonthlyListeningCalendar::nextLabel() const { return L10n::string("下个月"); }

QString MacMonthlyListeningCalendar::titleIcon() const { return SymbolNames::iconName("calendar"); }
QString MacMonthlyListeningCalendar::previousIcon() const { return SymbolNames::iconName("chevron.left"); }
QString MacMonthlyListeningCalendar::nextIcon() const { return SymbolNames::iconName("chevron.right"); }
QString MacMonthlyListeningCalendar::stickerIcon() const { return SymbolNames::iconName("headphones"); }

bool MacMonthlyListeningCalendar::canReturn() const {
    const auto month = monthInterval();
    // A month is only present with a preview, so the test also guards the dereference.
    return month && !CalendarRules::isCurrentMonth(*preview_, *month);
}

bool MacMonthlyListeningCalendar::canStepBack() const {
    const auto month = monthInterval();
    return month && CalendarRules::canStepBack(*preview_, *month);
}

// A month that is ready but adds up to zero has no total, and totalValue() then shows the "no
// records" text instead of a zero duration.
bool MacMonthlyListeningCalendar::hasTotal() const { return state_.isReady() && state_.analysis->summary.duration > 0; }
double MacMonthlyListeningCalendar::total() const { return hasTotal() ? state_.analysis->summary.duration : 0; }

QString MacMonthlyListeningCalendar::totalLabel() const {
    if (!preview_) return {};
    return preview_->sourceText(L10n::key("本月累计佩戴时长"), L10n::key("本月累计输出时长"));
}

QString MacMonthlyListeningCalendar::totalValue() const {
    if (!preview_) return {};
    if (!state_.isReady()) return CalendarRules::dayStatus(*preview_, state_.kind);
    return hasTotal() ? MacFormat::duration(total()) : L10n::string("暂无记录");
}

// Empty once the month is ready. The text for a failure tells the user to switch months because a
// failed scope is not loaded again by itself.
QString MacMonthlyListeningCalendar::statusLine() const {
    switch (state_.kind) {
    case CalendarLoadingState::Kind::loading:
        return L10n::string("正在整理本月记录…");
    case CalendarLoadingState::Kind::failed:
        return L10n::string("月记录暂不可用，请切换月份后重试");
    case CalendarLoadingState::Kind::ready:
        break;
    }
    return {};
}

QString MacMonthlyListeningCalendar::selectionDate() const { return detail_ ? detail_->date : QString(); }
QString MacMonthlyListeningCalendar::moodLine() const {
    return detail_ && detail_->moodLine ? detail_->moodLine->text() : QString();
}
// This and the next two give the mood line in pieces, so that the emoji can be drawn apart from
// the text around it; all are empty for a day without a mood.
QString MacMonthlyListeningCalendar::moodBefore() const {
    return detail_ && detail_->moodLine ? detail_->moodLine->before : QString();
}
QString MacMonthlyListeningCalendar::moodEmoji() const {
    return detail_ && detail_->moodLine ? detail_->moodLine->emoji : QString();
}
QString MacMonthlyListeningCalendar::moodAfter() const {
    return detail_ && detail_->moodLine ? detail_->moodLine->after : QString();
}
QString MacMonthlyListeningCalendar::dayStatus() const { return detail_ ? detail_->status.value_or(QString()) : QString(); }
bool MacMonthlyListeningCalendar::hasDayDuration() const { return detail_ && detail_->duration; }
double MacMonthlyListeningCalendar::dayDuration() const { return hasDayDuration() ? *detail_->duration : 0; }
QString MacMonthlyListeningCalendar::daySummary() const { return detail_ ? detail_->summary : QString(); }

}  // namespace hushtally
