#pragma once

#include "base/Calendar.h"
#include "base/Date.h"
#include "kit/ChartModel.h"
#include "kit/TrendChart.h"
#include "pages/MetricTile.h"
#include "preview/ListeningPreview.h"
#include "stats/ListeningHighlights.h"
#include "stats/StatsAnalysis.h"

#include <QString>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hushtally {

// The span of history the Stats page reports on, in picker order.
enum class StatsPeriod { week, month, year, all };

namespace StatsPeriods {
inline constexpr std::array<StatsPeriod, 4> cases{StatsPeriod::week, StatsPeriod::month, StatsPeriod::year,
                                                   StatsPeriod::all};
// "周", "月", "年", "总共": also the key of the period's name.
std::string_view rawValue(StatsPeriod period);
QString title(StatsPeriod period);
// None for the whole history.
std::optional<CalendarComponent> component(StatsPeriod period);
// Years and the whole history are binned by month.
bool isAnnual(StatsPeriod period);
}  // namespace StatsPeriods

// What one period report answers: a new revision or a new day asks again, a later `now` in the same
// day does not.
struct StatsReportRequest {
    StatsPeriod period = StatsPeriod::week;
    ListeningPreview::AnalysisScope scope;

    friend bool operator==(const StatsReportRequest&, const StatsReportRequest&) = default;
};

// The report on screen and the request it answers.
struct StatsDisplay {
    StatsReportRequest request;
    StatsAnalysis analysis;
};

// The row under the tiles: the device worn (or played) the longest over the whole history.
struct StatsMostWorn {
    QString caption;
    QString name;
    std::optional<std::string> headphoneId;  // none: the key is no headphone's, no picture
    double duration = 0;

    friend bool operator==(const StatsMostWorn&, const StatsMostWorn&) = default;
};

// One daily-average column under the bars.
struct StatsAverage {
    QString title;
    QString value;

    friend bool operator==(const StatsAverage&, const StatsAverage&) = default;
};

// The Stats page's rules: pure functions of the preview and the page's state.
namespace StatsRules {

// The week (Monday first), month or year that holds `anchor`, or now without one; the whole history
// (from the start of its first month to the end of today) for `all` and whenever the calendar gives
// no interval.
DateInterval periodRange(StatsPeriod period, std::optional<Date> anchor, const ListeningPreview& preview);
// The anchor one period before or after the range (by −1 or +1); none for `all`, when the calendar
// cannot form it, or when it would lie after now.
std::optional<Date> steppedAnchor(StatsPeriod period, DateInterval range, int by, const ListeningPreview& preview);
bool canStepBack(StatsPeriod period, DateInterval range, const ListeningPreview& preview);
bool canStepForward(StatsPeriod period, DateInterval range, const ListeningPreview& preview);

// "2026年11月23日 – 11月29日": a running period ends at today; the year on the right only when it
// differs from the left's.
QString periodLabel(DateInterval range, const ListeningPreview& preview);

// The notice over a report that is not the one asked for; none when only the revision or day differ.
std::optional<QString> reportBanner(const StatsReportRequest& current, const StatsReportRequest& displayed,
                                    const std::optional<StatsReportRequest>& failed, const ListeningPreview& preview);

// Buckets that have begun, in order: the only ones drawn, matched and read out.
std::vector<const StatsAnalysis::Bucket*> visibleBuckets(const StatsAnalysis& analysis);
const StatsAnalysis::Bucket* pinnedBucket(const StatsAnalysis& analysis, std::optional<Date> pin);
// The start of the visible bucket whose interval holds the date.
std::optional<Date> bucketStart(const StatsAnalysis& analysis, Date containing);
std::optional<ChartReadout> bucketReadout(const StatsAnalysis& analysis, Date start, bool annual,
                                          const ListeningPreview& preview);

// The total: the pinned bucket's seconds (0 without any), else the period's.
double totalSeconds(const StatsAnalysis& analysis, const StatsAnalysis::Bucket* pinned);
// "较上期 +1小时 5分钟"; none while a bucket is pinned or without a previous duration.
std::optional<QString> comparisonText(const StatsAnalysis& analysis, const StatsAnalysis::Bucket* pinned);
std::array<StatsAverage, 2> averages(const StatsAnalysis& analysis, const ListeningPreview& preview);

std::vector<TrendPoint> volumePoints(const StatsAnalysis& analysis);
std::optional<DateInterval> hourlyRange(const StatsAnalysis& analysis);
// Running seconds: per trend hour for a week, else per begun day of the range.
std::vector<TrendPoint> cumulativePoints(const StatsAnalysis& analysis, DateInterval range,
                                         const ListeningPreview& preview);

// No tile has bars.
std::array<MetricTile, 4> highlightTiles(const ListeningHighlights& highlights,
                                                 const ListeningPreview& preview);
std::optional<StatsMostWorn> mostWorn(const ListeningHighlights& highlights, const ListeningPreview& preview);

}  // namespace StatsRules

}  // namespace hushtally
