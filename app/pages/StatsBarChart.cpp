/*
 * Turns the analysis of one period into a bar chart and answers pointer queries against the same
 * buckets. setReport stores the report and the preview and signals the change; content, matching
 * and readout then compute on demand and return an empty result while the data they need is
 * absent. Drawing, matching and readout all pass over future buckets, so a pin can only land on a
 * bar that is drawn.
 */
#include "pages/StatsBarChart.h"

#include "kit/ChartAxes.h"
#include "kit/MacTheme.h"
#include "models/ListeningPalette.h"
#include "platform/L10n.h"

namespace hushtally {

void StatsBarChartModel::setReport(std::shared_ptr<const StatsDisplay> display, std::optional<ListeningPreview> preview) {
    display_ = std::move(display);
    preview_ = std::move(preview);
    label_ = preview_ ? preview_->sourceText(L10n::key("各日期的佩戴时长，单位为小时"), L10n::key("各日期的输出时长，单位为小时"))
                      : QString();
    emit changed();
}

ChartContent StatsBarChartModel::content() const {
    ChartContent content;
    if (!display_ || !preview_) return content;
    const auto visible = StatsRules::visibleBuckets(display_->analysis);
    QColor fill = MacTheme::color(ListeningPalette::ice);
    fill.setAlphaF(0.87f);
    std::vector<double> hours;
    for (const auto* bucket : visible) {
        const double start = bucket->start.timeIntervalSinceReferenceDate;
        const double end = bucket->end.timeIntervalSinceReferenceDate;
        // A bucket without a duration still gets a bar, of zero height, so hours and bars keep the
        // same length.
        const double value = ChartMeasures::plotValue(ChartMeasure::duration, bucket->duration.value_or(0));
        hours.push_back(value);
        content.bars.push_back(ChartBarMark{(start + end) / 2, value, fill, 4, std::pair(start, end)});
    }
    // With no begun bucket, front() and back() would have nothing to refer to, so the axis takes
    // the requested range instead.
    const DateInterval range = visible.empty()
                                   ? display_->request.scope.range
                                   : DateInterval::between(visible.front()->start, visible.back()->end);
    content.x = ChartScale::fixed(range.start.timeIntervalSinceReferenceDate, range.end().timeIntervalSinceReferenceDate);
    // One bar per day or month: labels stand on their bars, never on a day inside a month.
    content.xAxis = MacChartAxis::marks(
        MacChartAxis::automaticDates(content.x, 7, preview_->calendar(), MacChartAxis::DateAxisMarks::bars), textColor());
    MacChartAxis::DurationAxis axis = MacChartAxis::durationAxis(hours, true, textColor());
    content.y = axis.scale;
    content.yAxis = std::move(axis.axis);
    return content;
}

std::optional<double> StatsBarChartModel::matching(double x) const {
    if (!display_) return std::nullopt;
    const auto start = StatsRules::bucketStart(display_->analysis, Date{x});
    if (!start) return std::nullopt;
    return start->timeIntervalSinceReferenceDate;
}

std::optional<ChartReadout> StatsBarChartModel::readout(double x) const {
    if (!display_ || !preview_) return std::nullopt;
    // The lookup compares bucket starts exactly, so x must be a value returned by matching; a
    // position inside a bucket gives no readout.
    return StatsRules::bucketReadout(display_->analysis, Date{x}, StatsPeriods::isAnnual(display_->request.period),
                                     *preview_);
}

}  // namespace hushtally
