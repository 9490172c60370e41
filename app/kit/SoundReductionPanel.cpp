/*
 * Turns a built report into one of two charts and answers time queries about it. setReport picks
 * this panel's list of points, then derives the runs and each run's time span from it; content,
 * matching and readout work from that stored state. The selection arrives separately as a raw time
 * and is resolved to a point each time it is read, so it still works after the points are
 * replaced. Chart x values are seconds since the reference date.
 */
#include "kit/SoundReductionPanel.h"

#include "kit/ChartAxes.h"
#include "kit/MacFormat.h"
#include "kit/MacTheme.h"
#include "models/ListeningPalette.h"
#include "platform/L10n.h"

#include <algorithm>
#include <cmath>

namespace hushtally {
namespace {

using Point = SoundReductionReport::Point;

QString level(double decibels) { return MacFormat::decibels(decibels); }

// Reads the ambient level without a check, so call it only for a point that has one. An ambient
// level of 62 at depth 20 gives 42.
double reduced(const Point& point) { return *point.environment - point.depth; }

QColor selectionColor() { return QColor(235, 235, 245, 77); }

}  // namespace

SoundReductionPanelModel::SoundReductionPanelModel(bool ambient, QObject* parent)
    : ChartModel(parent), ambient_(ambient) {}

QString SoundReductionPanelModel::title() const {
    return ambient_ ? L10n::string("环境音量与降噪后音量") : L10n::string("降噪深度");
}

QString SoundReductionPanelModel::accessibleLabel() const { return title() + L10n::string("，单位为 dB(A)"); }

void SoundReductionPanelModel::setReport(const SoundReductionReport& report, const Calendar& calendar) {
    // The ambient list holds only points with an ambient level, and content dereferences that
    // level on the strength of this.
    points_ = ambient_ ? report.ambientPoints : report.points;
    window_ = report.window;
    calendar_ = calendar;
    runs_ = SoundReductionReport::groupedBySegment(points_, ambient_);
    spans_.clear();
    for (const auto& [run, members] : runs_) {
        Date start = members.front().interval.start;
        Date end = members.front().interval.end();
        // Points are ordered by midpoint, so the first member need not start first nor the last
        // end last. A sample over 40–50 comes before one over 0–100 (midpoints 45 and 50), yet the
        // span must be 0–100.
        for (const auto& member : members) {
            start = earlier(start, member.interval.start);
            end = later(end, member.interval.end());
        }
        spans_[run] = DateInterval::between(start, end);
    }
    emit changed();
}

void SoundReductionPanelModel::setSelection(std::optional<double> selection, bool drawsSelection) {
    // An unchanged selection emits nothing, which spares the chart a needless rebuild.
    if (selection == selection_ && drawsSelection == drawsSelection_) return;
    selection_ = selection;
    drawsSelection_ = drawsSelection;
    emit changed();
}

const Point* SoundReductionPanelModel::nearest(double x) const {
    if (points_.empty()) return nullptr;
    // The list is in date order: the nearest is one of the two around x.
    const auto next = std::lower_bound(points_.begin(), points_.end(), x, [](const Point& point, double value) {
        return point.date.timeIntervalSinceReferenceDate < value;
    });
    // Here x is at or before the first date, so there is no earlier neighbour and std::prev below
    // would be invalid.
    if (next == points_.begin()) return &*next;
    auto before = std::prev(next);
    // Of equal dates the first in the list wins.
    while (before != points_.begin() && std::prev(before)->date == before->date) --before;
    if (next == points_.end()) return &*before;
    const double after = next->date.timeIntervalSinceReferenceDate - x;
    const double behind = x - before->date.timeIntervalSinceReferenceDate;
    // The strict comparison gives a tie to the earlier point: with points at 100 and 200, x = 150
    // picks 100.
    return after < behind ? &*next : &*before;
}

const Point* SoundReductionPanelModel::selectedPoint() const { return selection_ ? nearest(*selection_) : nullptr; }

QString SoundReductionPanelModel::detail(const Point& point) const {
    const QString time = L10n::dateFormatter(std::string("MMMd").append(MacFormat::clockSkeleton(MacFormat::ClockStyle::marked)), calendar_).string(point.date);
    if (ambient_ && point.environment) {
        return L10n::format("%@ · 环境 %@ · 降噪后 %@ dB(A)", time, level(*point.environment), level(reduced(point)));
    }
    return L10n::format("%@ · 深度 %@ dB(A)", time, level(point.depth));
}

QString SoundReductionPanelModel::detailText() const {
    const Point* selected = selectedPoint();
    return selected ? detail(*selected) : L10n::string("在图表中选取时间查看明细");
}

ChartContent SoundReductionPanelModel::content() const {
    const QColor sky = MacTheme::color(ListeningPalette::sky);
    const QColor periwinkle = MacTheme::color(ListeningPalette::periwinkle);
    ChartContent content;
    // Collects the values of both lines, so the automatic y scale is worked out from everything
    // drawn.
    std::vector<double> values;
    for (const auto& [run, members] : runs_) {
        ChartSeries first{{}, ambient_ ? periwinkle : sky, ChartInterpolation::linear, true, false, 2};
        ChartSeries second{{}, sky, ChartInterpolation::linear, true, false, 2};
        for (const auto& point : members) {
            const double x = point.date.timeIntervalSinceReferenceDate;
            const double y = ambient_ ? *point.environment : point.depth;
            first.points.emplace_back(x, y);
            values.push_back(y);
            if (ambient_) {
                second.points.emplace_back(x, reduced(point));
                values.push_back(reduced(point));
            }
        }
        // A lone reading has no line to stand on.
        if (members.size() == 1) {
            // The marks copy their point out of the series, so this has to come before the series
            // are moved into the content below.
            content.points.push_back(ChartPointMark{first.points.front(), first.color, 6});
            if (ambient_) content.points.push_back(ChartPointMark{second.points.front(), second.color, 6});
        }
        content.series.push_back(std::move(first));
        if (ambient_) content.series.push_back(std::move(second));
    }
    // The rule stands at the chosen point's own time, not at the raw selection.
    if (const Point* selected = drawsSelection_ ? selectedPoint() : nullptr) {
        content.rules.push_back(ChartRuleMark{selected->date.timeIntervalSinceReferenceDate, selectionColor()});
    }
    // The x axis follows the report's window rather than the points, so stretches without readings
    // keep their room.
    content.x = ChartScale::fixed(window_.start.timeIntervalSinceReferenceDate, window_.end().timeIntervalSinceReferenceDate);
    content.y = ChartScale::automatic(values, false);
    content.xAxis = MacChartAxis::marks(MacChartAxis::automaticDates(content.x, 4, calendar_), textColor());
    content.yAxis = MacChartAxis::yAxis(content.y, QString(), textColor());
    if (ambient_) content.legend = {{L10n::string("环境音量"), periwinkle}, {L10n::string("降噪后音量"), sky}};
    return content;
}

// Snaps x to the nearest point, but only inside the span of that point's run. With runs over 0–600
// and 1200–1800, x = 700 is nearest to the first run yet lies in the pause, so the result is none.
std::optional<double> SoundReductionPanelModel::matching(double x) const {
    const Point* point = nearest(x);
    if (!point) return std::nullopt;
    const auto span = spans_.find(runOf(*point));
    if (span == spans_.end() || !span->second.contains(Date{x})) return std::nullopt;
    return point->date.timeIntervalSinceReferenceDate;
}

std::optional<ChartReadout> SoundReductionPanelModel::readout(double x) const {
    // Exact equality is enough for an x that matching returned, since that is a point's date
    // unchanged; an arbitrary time between points finds nothing.
    const auto found = std::find_if(points_.begin(), points_.end(),
                                    [x](const Point& point) { return point.date.timeIntervalSinceReferenceDate == x; });
    if (found == points_.end()) return std::nullopt;
    const QString title = MacFormat::time(found->date, calendar_);
    if (ambient_ && found->environment) {
        return ChartReadout{x, title, L10n::format("环境音量 %@ dB(A)", level(*found->environment)),
                            L10n::format("降噪后音量 %@ dB(A)", level(reduced(*found))), reduced(*found)};
    }
    return ChartReadout{x, title, L10n::format("降噪深度 %@ dB(A)", level(found->depth)), std::nullopt, found->depth};
}

}  // namespace hushtally
