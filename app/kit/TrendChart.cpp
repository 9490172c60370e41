/*
 * Works out what a trend chart shows from one TrendChartConfig: the marks and axes, the date a
 * pointer position snaps to, and the readout there. TrendChartRules keeps the config and computes
 * each answer afresh; TrendChartModel wraps it for QML and converts between x numbers and dates. A
 * date from matching is what readout expects, since value finds little between points unless a
 * minute or fine-readout calendar is set. The points must ascend by date, because lookups are
 * binary searches and runs compare neighbours.
 */
#include "kit/TrendChart.h"

#include "kit/ChartAxes.h"
#include "kit/MacFormat.h"
#include "platform/L10n.h"

#include <algorithm>

namespace hushtally {

namespace ChartMeasures {

QString unit(ChartMeasure measure) {
    return measure == ChartMeasure::duration ? L10n::string("小时") : QStringLiteral("dB(A)");
}

double plotValue(ChartMeasure measure, double value) {
    // Seconds become hours, so 5400 is plotted at 1.5. Only plotted values are converted;
    // valueText takes the seconds as they are.
    return measure == ChartMeasure::duration ? value / 3600 : value;
}

QString valueText(ChartMeasure measure, double value) {
    return measure == ChartMeasure::duration ? ChartMeasureText::duration(value) : ChartMeasureText::level(value);
}

}  // namespace ChartMeasures

namespace {

// A lone date still gets a visible span around it.
constexpr double lonePadding = 1800;

std::optional<Date> endOfHour(const Calendar& calendar, Date date) {
    const auto hour = calendar.dateInterval(CalendarComponent::hour, date);
    if (!hour) return std::nullopt;
    return hour->end();
}

}  // namespace

// Gives points.size() when every point is earlier than the date, so callers test for that before
// indexing.
std::size_t TrendChartRules::lowerBound(Date date) const {
    const auto& points = config_.points;
    return static_cast<std::size_t>(
        std::lower_bound(points.begin(), points.end(), date, [](const TrendPoint& point, Date d) { return point.date < d; }) -
        points.begin());
}

std::vector<int> TrendChartRules::segments() const {
    const auto& points = config_.points;
    std::vector<int> segments(points.size(), 0);
    if (!config_.hourlyCalendar || config_.measure != ChartMeasure::level) return segments;
    for (std::size_t k = 1; k < points.size(); ++k) {
        // A run continues only if the next point lies exactly where the previous point's hour
        // ends. Points at 9:00, 10:00 and 12:00 get runs 0, 0 and 1, as 11:00 is missing. If the
        // calendar gives no hour, the run breaks as well.
        const auto expected = endOfHour(*config_.hourlyCalendar, points[k - 1].date);
        segments[k] = segments[k - 1] + (expected && points[k].date == *expected ? 0 : 1);
    }
    return segments;
}

ChartInterpolation TrendChartRules::interpolation() const {
    return config_.minuteCalendar || config_.hourlyCalendar ? ChartInterpolation::linear : ChartInterpolation::monotone;
}

std::optional<Date> TrendChartRules::matching(Date hovered) const {
    const auto& points = config_.points;
    if (config_.hourlyCalendar && config_.hourlyRange) {
        if (const auto hour = config_.hourlyCalendar->dateInterval(CalendarComponent::hour, hovered)) {
            const DateInterval& range = *config_.hourlyRange;
            // The range's end itself may be hovered, but not an hour that only begins there. For a
            // range ending at 24:00, hovering 24:00 gives none; for one ending at 14:30, hovering
            // 14:30 still belongs to the hour from 14:00.
            if (!(range.start <= hovered && hovered <= range.end() && hour->start < range.end())) return std::nullopt;
            // Levels are looked up at the start of their hour and durations at its end, cut off at
            // the range's end. The points have to be dated the same way, as value otherwise needs
            // an exact match.
            return config_.measure == ChartMeasure::level ? hour->start : earlier(hour->end(), range.end());
        }
    }
    // The minute calendar wins when both are set.
    const Calendar* fine = config_.minuteCalendar ? &*config_.minuteCalendar
                           : config_.fineReadoutCalendar ? &*config_.fineReadoutCalendar
                                                          : nullptr;
    if (fine && !points.empty()) {
        if (const auto minute = fine->dateInterval(CalendarComponent::minute, hovered)) {
            // Snaps to the start of the hovered minute, held between the first and last point so
            // that value can interpolate there. Hovering 8:10:42 reads 8:10:00.
            return later(points.front().date, earlier(minute->start, points.back().date));
        }
    }
    if (points.empty()) return std::nullopt;
    const std::size_t next = lowerBound(hovered);
    if (next == points.size()) return points.back().date;
    if (next == 0) return points.front().date;
    const TrendPoint& before = points[next - 1];
    const TrendPoint& after = points[next];
    // The nearer neighbour wins. The comparison is strict, so a date exactly halfway goes to the
    // earlier point.
    return after.date - hovered < hovered - before.date ? after.date : before.date;
}

std::optional<double> TrendChartRules::value(Date date) const {
    const auto& points = config_.points;
    const std::size_t next = lowerBound(date);
    if (next == points.size()) return std::nullopt;
    if (points[next].date == date) return points[next].value;
    // Nothing is extrapolated before the first point, and without one of these calendars only the
    // points' own dates have values.
    if (next == 0 || !(config_.minuteCalendar || config_.fineReadoutCalendar)) return std::nullopt;
    const TrendPoint& p = points[next - 1];
    const TrendPoint& q = points[next];
    // Here p.date < date < q.date, so the divisor is above 0. With 60 at 0 s and 70 at 60 s, the
    // value at 15 s is 60 + 0.25 × 10 = 62.5.
    return p.value + (date - p.date) / (q.date - p.date) * (q.value - p.value);
}

std::optional<ChartReadout> TrendChartRules::readout(Date date) const {
    const bool hourly = config_.hourlyCalendar.has_value();
    // Hourly titles need the time of day, so the configured dateStyle is not used for them.
    const std::string dateStyle =
        hourly ? std::string("MMMd").append(MacFormat::clockSkeleton(MacFormat::ClockStyle::marked)) : config_.dateStyle;
    const QString title = L10n::dateFormatter(dateStyle, config_.calendar).string(date);
    const double x = date.timeIntervalSinceReferenceDate;
    if (const auto v = value(date)) {
        return ChartReadout{x, title, ChartMeasures::valueText(config_.measure, *v), std::nullopt,
                            ChartMeasures::plotValue(config_.measure, *v)};
    }
    // An hour without a level still gets a readout saying so, with no plotted value. In the other
    // cases a missing value means no readout.
    if (hourly && config_.measure == ChartMeasure::level) {
        return ChartReadout{x, title, L10n::string("该小时无音量记录"), std::nullopt, std::nullopt};
    }
    return std::nullopt;
}

ChartContent TrendChartRules::content(std::optional<QColor> textColor) const {
    const auto& points = config_.points;
    const std::vector<int> runs = segments();
    ChartContent content;
    // Runs of one point with the hourly calendar are drawn as dots; every other run as line and area.
    std::vector<std::vector<QPointF>> series;
    std::vector<double> dates;
    std::vector<double> values;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const QPointF at(points[k].date.timeIntervalSinceReferenceDate, ChartMeasures::plotValue(config_.measure, points[k].value));
        // Run numbers start at 0 and rise by at most one, so this adds one series at a time and
        // leaves no gaps.
        if (series.size() <= static_cast<std::size_t>(runs[k])) series.resize(runs[k] + 1);
        series[runs[k]].push_back(at);
        dates.push_back(at.x());
        values.push_back(at.y());
    }
    bool hasArea = false;
    for (auto& run : series) {
        if (run.empty()) continue;
        if (config_.hourlyCalendar && run.size() == 1) {
            content.points.push_back(ChartPointMark{run.front(), config_.tint, 6});
            continue;
        }
        // Passed on to the y scale and axis below, so a chart made only of dots is scaled as
        // having no area.
        hasArea = true;
        content.series.push_back(ChartSeries{std::move(run), config_.tint, interpolation(), true, true, 2});
    }
    if (config_.hourlyRange) {
        // The range's ends widen the date scale so the whole span shows even without points.
        dates.push_back(config_.hourlyRange->start.timeIntervalSinceReferenceDate);
        dates.push_back(config_.hourlyRange->end().timeIntervalSinceReferenceDate);
    }
    content.x = ChartScale::extent(dates, lonePadding);
    if (config_.minuteCalendar) {
        content.xAxis = MacChartAxis::marks(MacChartAxis::hourStrides(content.x, 3, *config_.minuteCalendar), textColor);
    } else {
        content.xAxis = MacChartAxis::marks(MacChartAxis::automaticDates(content.x, 6, config_.calendar), textColor);
    }
    // The duration axis supplies its scale and marks together. For levels the marks are derived
    // from content.y, so the scale has to be set first.
    if (config_.measure == ChartMeasure::duration) {
        MacChartAxis::DurationAxis axis = MacChartAxis::durationAxis(values, hasArea, textColor);
        content.y = axis.scale;
        content.yAxis = std::move(axis.axis);
    } else {
        content.y = ChartScale::automatic(values, hasArea);
        content.yAxis = MacChartAxis::yAxis(content.y, ChartMeasures::unit(config_.measure), textColor);
    }
    return content;
}

void TrendChartModel::setConfig(TrendChartConfig config) {
    // The rules are replaced before the signal, so a listener that reads content or label at once
    // gets the new config.
    rules_ = TrendChartRules(std::move(config));
    emit changed();
}

std::optional<double> TrendChartModel::matching(double x) const {
    // On this side x is seconds since the reference date, the same unit content uses for its
    // points.
    const auto date = rules_.matching(Date{x});
    if (!date) return std::nullopt;
    return date->timeIntervalSinceReferenceDate;
}

std::optional<ChartReadout> TrendChartModel::readout(double x) const { return rules_.readout(Date{x}); }

}  // namespace hushtally
