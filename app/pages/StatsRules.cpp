/*
 * Holds stateless functions that turn a period, a preview and an analysis into the ranges, labels
 * and numbers on show. periodRange fixes the interval first, and the stepping checks, labels and
 * cumulative series take that interval as input. Bucket pointers returned here point into the
 * analysis passed in, so they are valid only while that analysis lives and its bucket list is
 * unchanged. Drawing and lookup pass over future buckets, which keeps a pin off a span that has
 * not begun.
 */
#include "pages/StatsRules.h"

#include "kit/MacFormat.h"
#include "models/ListeningPalette.h"
#include "platform/L10n.h"

#include <cmath>

namespace hushtally {

namespace StatsPeriods {

std::string_view rawValue(StatsPeriod period) {
    switch (period) {
    case StatsPeriod::week: return L10n::key("周");
    case StatsPeriod::month: return L10n::key("月");
    case StatsPeriod::year: return L10n::key("年");
    case StatsPeriod::all: return L10n::key("总共");
    }
    // A value outside the four enumerators, possible through a cast, falls back to the key of the
    // whole history.
    return L10n::key("总共");
}

QString title(StatsPeriod period) { return L10n::string(rawValue(period)); }

std::optional<CalendarComponent> component(StatsPeriod period) {
    switch (period) {
    case StatsPeriod::week: return CalendarComponent::weekOfYear;
    case StatsPeriod::month: return CalendarComponent::month;
    case StatsPeriod::year: return CalendarComponent::year;
    // The empty result steers periodRange to the whole history and steppedAnchor to no anchor.
    case StatsPeriod::all: return std::nullopt;
    }
    return std::nullopt;
}

bool isAnnual(StatsPeriod period) { return period == StatsPeriod::year || period == StatsPeriod::all; }

}  // namespace StatsPeriods

namespace StatsRules {
namespace {

constexpr char16_t emDash[] = u"\u2014";

DateInterval wholeHistory(const ListeningPreview& preview) {
    const Date historyStart = preview.historyStart();
    const auto month = preview.calendar().dateInterval(CalendarComponent::month, historyStart);
    // A history that begins on 17 March gives a range from 1 March; if the calendar finds no
    // month, the raw start is used.
    const Date start = month ? month->start : historyStart;
    return DateInterval::between(start, preview.todayInterval().end());
}

QString fullDate(Date date, const Calendar& calendar) { return MacFormat::date(date, "yMMMd", calendar); }

}  // namespace

DateInterval periodRange(StatsPeriod period, std::optional<Date> anchor, const ListeningPreview& preview) {
    if (const auto component = StatsPeriods::component(period)) {
        // Without an anchor, now picks the period, so a running period follows the clock. When the
        // calendar finds no interval, control falls through to the whole history.
        if (auto range = preview.calendar().dateInterval(*component, anchor.value_or(preview.now()))) return *range;
    }
    return wholeHistory(preview);
}

std::optional<Date> steppedAnchor(StatsPeriod period, DateInterval range, int by, const ListeningPreview& preview) {
    const auto component = StatsPeriods::component(period);
    if (!component) return std::nullopt;
    // Stepping from the range's start avoids trouble with month lengths: one month back from 1
    // March is 1 February, while from 31 March the target day would not exist.
    const auto date = preview.calendar().dateByAdding(*component, by, range.start);
    // A period that starts exactly at now counts as begun, so only a strictly later start is
    // refused.
    if (!date || *date > preview.now()) return std::nullopt;
    return date;
}

bool canStepBack(StatsPeriod period, DateInterval range, const ListeningPreview& preview) {
    // With history from 17 March, April's start lies after it and allows a step back; March's
    // start lies before it, so stepping ends there.
    return period != StatsPeriod::all && range.start > preview.historyStart();
}

bool canStepForward(StatsPeriod period, DateInterval range, const ListeningPreview& preview) {
    // An end equal to now means the next period is just beginning, so the step is allowed, in line
    // with steppedAnchor accepting a start equal to now.
    return period != StatsPeriod::all && !(range.end() > preview.now());
}

QString periodLabel(DateInterval range, const ListeningPreview& preview) {
    const Calendar& calendar = preview.calendar();
    // The end is the first moment after the range, so one second is taken off to land on its last
    // day: an end of 30 November 00:00 gives 29 November. A range reaching past today is capped at
    // today's start.
    const Date last = earlier(range.end() - 1, preview.todayInterval().start);
    // The capped last day is compared, not the raw end: December 2026 ends at 1 January 2027
    // 00:00, yet its last day is still in 2026, so the year is not repeated.
    const bool sameYear = calendar.component(CalendarComponent::year, range.start) ==
                          calendar.component(CalendarComponent::year, last);
    const QString right = sameYear ? MacFormat::date(last, "MMMd", calendar) : fullDate(last, calendar);
    return fullDate(range.start, calendar) + QStringLiteral(" \u2013 ") + right;
}

std::optional<QString> reportBanner(const StatsReportRequest& current, const StatsReportRequest& displayed,
                                    const std::optional<StatsReportRequest>& failed, const ListeningPreview& preview) {
    const QString label = periodLabel(displayed.scope.range, preview);
    // This test comes first because a failed reload for a new revision can have the same period
    // and range as the report on show, and the next test would then hide the failure. An empty
    // `failed` equals no request.
    if (failed == current) return L10n::format("更新失败，仍显示 %@", label);
    if (displayed.period == current.period && displayed.scope.range == current.scope.range) return std::nullopt;
    return L10n::format("正在更新，当前显示 %@", label);
}

std::vector<const StatsAnalysis::Bucket*> visibleBuckets(const StatsAnalysis& analysis) {
    std::vector<const StatsAnalysis::Bucket*> visible;
    for (const auto& bucket : analysis.buckets) {
        if (!bucket.future) visible.push_back(&bucket);
    }
    return visible;
}

const StatsAnalysis::Bucket* pinnedBucket(const StatsAnalysis& analysis, std::optional<Date> pin) {
    if (!pin) return nullptr;
    for (const auto& bucket : analysis.buckets) {
        // The start must match exactly. A pin on 12 May finds nothing among monthly buckets, and
        // the callers then fall back to the whole period.
        if (!bucket.future && bucket.start == *pin) return &bucket;
    }
    return nullptr;
}

std::optional<Date> bucketStart(const StatsAnalysis& analysis, Date containing) {
    for (const auto& bucket : analysis.buckets) {
        // The interval is half open: midnight between two days belongs to the later one, so two
        // adjoining buckets cannot both match.
        if (!bucket.future && bucket.start <= containing && containing < bucket.end) return bucket.start;
    }
    return std::nullopt;
}

std::optional<ChartReadout> bucketReadout(const StatsAnalysis& analysis, Date start, bool annual,
                                          const ListeningPreview& preview) {
    const StatsAnalysis::Bucket* bucket = pinnedBucket(analysis, start);
    if (!bucket) return std::nullopt;
    ChartReadout readout;
    // The readout stands at the middle of the bucket, where its bar is centred, and not at the
    // start that was passed in.
    readout.x = (bucket->start + (bucket->end - bucket->start) / 2).timeIntervalSinceReferenceDate;
    // A monthly bucket gets a range label, which also caps the running month at today; a daily one
    // gets its single date with the weekday.
    readout.title = annual ? periodLabel(DateInterval::between(bucket->start, bucket->end), preview)
                           : MacFormat::date(bucket->start, "yMMMdEEE", preview.calendar());
    readout.value = MacFormat::duration(bucket->duration.value_or(0));
    const QString longest = MacFormat::duration(bucket->longestSession);
    readout.detail = preview.isOutputOnly() ? L10n::plural("输出 %lld 次 · 最长 %@", bucket->sessionCount, longest)
                                            : L10n::plural("佩戴 %lld 次 · 最长 %@", bucket->sessionCount, longest);
    return readout;
}

double totalSeconds(const StatsAnalysis& analysis, const StatsAnalysis::Bucket* pinned) {
    if (pinned) return pinned->duration.value_or(0);
    return analysis.summary.duration;
}

std::optional<QString> comparisonText(const StatsAnalysis& analysis, const StatsAnalysis::Bucket* pinned) {
    // The previous duration belongs to a whole period, so it has no meaning beside a single pinned
    // bucket.
    if (pinned || !analysis.previousDuration) return std::nullopt;
    const double difference = analysis.summary.duration - *analysis.previousDuration;
    // The sign is written separately and the duration formatted from the absolute value: 3600 s
    // after 5400 s gives the minus sign and the text for 1800 s. No difference reads as plus.
    const QString sign = difference >= 0 ? QStringLiteral("+") : QStringLiteral("\u2212");
    return L10n::format("较上期 %@%@", sign, MacFormat::duration(std::abs(difference)));
}

std::array<StatsAverage, 2> averages(const StatsAnalysis& analysis, const ListeningPreview& preview) {
    const std::int64_t days = analysis.recordedDays();
    // The divisor is the number of recorded days, not the length of the period: 7200 s over 2
    // recorded days gives 3600 s. With none, the dash takes the place of a division by zero.
    const QString daily = days >= 1 ? MacFormat::duration(analysis.summary.duration / static_cast<double>(days))
                                    : QString::fromUtf16(emDash);
    return {StatsAverage{preview.sourceText(L10n::key("日均佩戴时长"), L10n::key("日均输出时长")), daily},
            StatsAverage{L10n::string("有记录天数"), L10n::format("%lld 天", days)}};
}

std::vector<TrendPoint> volumePoints(const StatsAnalysis& analysis) {
    std::vector<TrendPoint> points;
    // When trend hours exist they are the only source, even if they yield no points; otherwise the
    // bucket averages serve.
    if (analysis.trendHours) {
        for (const auto& hour : *analysis.trendHours) {
            if (hour.reading.levelDuration > 0) {
                // Energy over the time it was measured is a mean, and ten times its base-10
                // logarithm is a level in decibels: energy 1000 over 10 s gives 100, hence 20.
                // Hours without level time add no point, which also avoids dividing by zero.
                points.push_back({hour.start, 10 * std::log10(hour.reading.energy / hour.reading.levelDuration)});
            }
        }
        return points;
    }
    for (const auto& bucket : analysis.buckets) {
        if (bucket.averageLevel) points.push_back({bucket.start, *bucket.averageLevel});
    }
    return points;
}

std::optional<DateInterval> hourlyRange(const StatsAnalysis& analysis) {
    // An empty list has no first or last hour to read, so it is treated like a missing one.
    if (!analysis.trendHours || analysis.trendHours->empty()) return std::nullopt;
    return DateInterval::between(analysis.trendHours->front().start, analysis.trendHours->back().end);
}

std::vector<TrendPoint> cumulativePoints(const StatsAnalysis& analysis, DateInterval range,
                                         const ListeningPreview& preview) {
    std::vector<TrendPoint> points;
    double sum = 0;
    if (analysis.trendHours) {
        if (analysis.trendHours->empty()) return points;
        // The curve begins at zero at the first hour's start, and later points stand at each
        // hour's end. Hours of 600 s and 300 s therefore give 0, 600 and 900.
        points.push_back({analysis.trendHours->front().start, 0});
        for (const auto& hour : *analysis.trendHours) {
            sum += hour.reading.duration;
            points.push_back({hour.end, sum});
        }
        return points;
    }
    const Calendar& calendar = preview.calendar();
    for (std::size_t i = 0; i < analysis.days.size(); ++i) {
        // Whole calendar days from the range's start keep its wall time across daylight-saving changes.
        const auto date = calendar.dateByAdding(CalendarComponent::day, static_cast<std::int64_t>(i), range.start);
        // The entry at index i belongs to the day i days after range.start, so the range must be
        // the one the analysis was made for. A day that starts after now is skipped, so the curve
        // stops at today. Each point stands at its day's start but already includes that whole
        // day.
        if (!date || *date > preview.now()) continue;
        sum += analysis.days[i];
        points.push_back({*date, sum});
    }
    return points;
}

std::array<MetricTile, 4> highlightTiles(const ListeningHighlights& highlights,
                                                 const ListeningPreview& preview) {
    const Calendar& calendar = preview.calendar();
    // The tile is built before its record is looked up, so a history without a longest day still
    // yields a tile, just without seconds or detail.
    MetricTile day{preview.sourceText(L10n::key("单日佩戴最长"), L10n::key("单日输出最长")),
                           "sun.max", true, {}, {}, {}, {}, ListeningPalette::ice};
    if (const auto& longest = highlights.longestDay) {
        day.seconds = longest->duration;
        day.detail = fullDate(longest->date, calendar);
    }
    MetricTile session{preview.sourceText(L10n::key("单次佩戴最长"), L10n::key("单次输出最长")),
                               "timer", true, {}, {}, {}, {}, ListeningPalette::periwinkle};
    if (const auto& longest = highlights.longestSession) {
        session.seconds = longest->duration;
        const MacFormat::TimeFormat time(calendar);
        session.detail = fullDate(longest->start, calendar) + QStringLiteral(" \u00b7 ") + time(longest->start) +
                         QStringLiteral("\u2013") + time(longest->end);
    }
    // Without a streak the dash stands for none: its unit takes the form for no days.
    const auto& longestStreak = highlights.longestStreak;
    MetricTile streak{L10n::string("连续记录最长"), "calendar.badge.checkmark", false, {},
                              QString::fromUtf16(emDash), L10n::plural("天", longestStreak ? longestStreak->days : 0), {},
                              ListeningPalette::mist};
    if (longestStreak) {
        // A streak is a count of days, so it fills the text field, while the other three tiles
        // carry seconds.
        streak.text = QString::number(longestStreak->days);
        streak.detail = MacFormat::date(longestStreak->start, "MMMd", calendar) + QStringLiteral(" \u2013 ") +
                        MacFormat::date(longestStreak->end, "MMMd", calendar);
    }
    MetricTile month{preview.sourceText(L10n::key("单月佩戴最长"), L10n::key("单月输出最长")),
                             "calendar", true, {}, {}, {}, {}, ListeningPalette::ice};
    if (const auto& longest = highlights.longestMonth) {
        month.seconds = longest->duration;
        month.detail = MacFormat::date(longest->start, "yMMM", calendar);
    }
    return {day, session, streak, month};
}

std::optional<StatsMostWorn> mostWorn(const ListeningHighlights& highlights, const ListeningPreview& preview) {
    const auto& device = highlights.mostWornDevice;
    if (!device) return std::nullopt;
    StatsMostWorn row;
    // Only Apple Health counts as worn here: manual corrections alone still read as use.
    row.caption = preview.healthRecords().empty() ? L10n::string("用得最久的耳机") : L10n::string("戴得最久的耳机");
    // A key that matches no headphone still gets a name, but headphoneId stays empty, and the view
    // then offers neither artwork nor a name model.
    if (const PreviewHeadphone* headphone = preview.headphone(device->key)) {
        row.headphoneId = headphone->id;
        row.name = QString::fromStdString(headphone->displayName());
    } else {
        row.name = preview.deviceName(device->key);
    }
    row.duration = device->duration;
    return row;
}

}  // namespace StatsRules

}  // namespace hushtally
