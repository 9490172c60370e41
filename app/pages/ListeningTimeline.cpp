/*
 * Turns one day's listening segments into drawing data: arcs and hour marks for a round dial, and
 * rows, axis and readout for a chart whose x values are seconds since the reference date.
 * ListeningTimeline does the calculations from what its constructor was given;
 * ListeningTimelineModel holds an optional one and hands the results to QML, with empty or zero
 * values for the day's data until setTimeline is called. For the pointer, matching snaps an x to
 * the start of its calendar minute, and readout lists the segments that overlap the minute
 * beginning at its x.
 */
#include "pages/ListeningTimeline.h"

#include "kit/MacFormat.h"
#include "kit/MacTheme.h"
#include "models/ListeningPalette.h"
#include "platform/L10n.h"
#include "platform/SymbolNames.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hushtally {
namespace {

constexpr double trackHeight = 6;
// Greater than trackHeight, so a segment stands out from the track on the same row.
constexpr double segmentHeight = 9;
constexpr double trackOpacity = 0.13;
constexpr double gridOpacity = 0.17;
// The six-hourly labels lie on a slightly flattened ellipse, outside the circle of ticks at
// tickRadius.
constexpr double labelRadiusX = 76;
constexpr double labelRadiusY = 73;
constexpr double tickRadius = 64;
// The axis marks inside the day, as wall-clock hours of the calendar.
constexpr int wallClockMarks[] = {6, 12, 18};

QColor withOpacity(QColor color, double opacity) {
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

// The chart's x unit. The model turns an x back into a moment with Date{x}, so both directions
// must keep to seconds since the reference date.
double seconds(Date date) { return date.timeIntervalSinceReferenceDate; }

}  // namespace

ListeningTimeline::ListeningTimeline(DateInterval day, std::vector<PreviewDay::Segment> segments, double duration,
                                     Calendar calendar, bool includesHealth, bool includesManual, DeviceName deviceName)
    : day_(day),
      segments_(std::move(segments)),
      duration_(duration),
      calendar_(std::move(calendar)),
      includesHealth_(includesHealth),
      includesManual_(includesManual),
      deviceName_(std::move(deviceName)) {}

// The order here decides where rows are drawn, because rowValue counts positions in this list.
// With all three sources the values are health 2, mac 1 and manual 0.
std::vector<ListeningSource> ListeningTimeline::sources() const {
    std::vector<ListeningSource> rows;
    if (includesHealth_) rows.push_back(ListeningSource::health);
    rows.push_back(ListeningSource::mac);
    if (includesManual_) rows.push_back(ListeningSource::manual);
    return rows;
}

// Counts from the bottom: with health and mac only, health gets 1 and mac 0. The 0 for a source
// without a row is also the bottom row's value.
double ListeningTimeline::rowValue(ListeningSource source) const {
    const auto rows = sources();
    const auto found = std::ranges::find(rows, source);
    if (found == rows.end()) return 0;
    return static_cast<double>(rows.size()) - 1 - static_cast<double>(found - rows.begin());
}

std::vector<Date> ListeningTimeline::axisDates() const {
    std::vector<Date> dates{day_.start};
    // The era goes along with the year because in some calendars a year number is only unique
    // within its era.
    const DateComponents start = calendar_.dateComponents(
        {CalendarComponent::era, CalendarComponent::year, CalendarComponent::month, CalendarComponent::day}, day_.start);
    for (const int hour : wallClockMarks) {
        // Sets the clock hour instead of adding hours to the day's start. On a day that loses an
        // hour at 02:00, the 06:00 mark lies five hours after midnight.
        DateComponents at = start;
        at.hour = hour;
        at.minute = 0;
        at.second = 0;
        if (const auto date = calendar_.date(at)) dates.push_back(*date);
    }
    dates.push_back(day_.end());
    return dates;
}

double ListeningTimeline::fraction(Date date) const {
    const double value = date.timeIntervalSince(day_.start) / day_.duration;
    // A day of no length divides by zero: its own start gives NaN, which std::min would let
    // through, and a later date gives infinity, which the clamp turns into 1. On a 25-hour day, a
    // date 13 hours in gives 0.52.
    if (std::isnan(value) || value < 0) return 0;
    return std::min(value, 1.0);
}

std::vector<TimelineArc> ListeningTimeline::arcs() const {
    std::vector<TimelineArc> arcs;
    arcs.reserve(segments_.size());
    for (const auto& segment : segments_) {
        arcs.push_back(TimelineArc{fraction(segment.session.start), fraction(segment.session.end), segment.source});
    }
    return arcs;
}

std::vector<TimelineHourMark> ListeningTimeline::hourMarks() {
    std::vector<TimelineHourMark> marks;
    for (int hour = 0; hour < 24; ++hour) {
        // Angles start at the top and run clockwise, so x takes the sine and y the negated cosine.
        // Hour 6 gives 90 degrees and lands at x 76, y 0; hour 0 lands at x 0, y -73.
        const double angle = hour * 15.0;
        const double radians = hour * std::numbers::pi / 12;
        if (hour % 6 == 0) {
            marks.push_back(TimelineHourMark{hour, L10n::filled(QStringLiteral("%02d"), {hour}),
                                             labelRadiusX * std::sin(radians), -labelRadiusY * std::cos(radians), angle});
        } else {
            marks.push_back(TimelineHourMark{hour, QString(), tickRadius * std::sin(radians),
                                             -tickRadius * std::cos(radians), angle});
        }
    }
    return marks;
}

std::optional<Date> ListeningTimeline::minuteStart(Date date) const {
    const auto minute = calendar_.dateInterval(CalendarComponent::minute, date);
    if (!minute) return std::nullopt;
    return minute->start;
}

// Returns pointers into segments_, which hold only while this timeline exists and is not assigned
// to.
std::vector<const PreviewDay::Segment*> ListeningTimeline::activeSegments(Date minute) const {
    // If the calendar cannot add a minute, the window shrinks to one moment and only segments
    // running across it match.
    const Date windowEnd = calendar_.dateByAdding(CalendarComponent::minute, 1, minute).value_or(minute);
    std::vector<const PreviewDay::Segment*> active;
    for (const auto& segment : segments_) {
        // Both comparisons are strict, so touching is not overlapping: for the minute 10:05, a
        // segment ending at 10:05:00 or starting at 10:06:00 is left out.
        if (segment.session.start < windowEnd && segment.session.end > minute) active.push_back(&segment);
    }
    return active;
}

ChartReadout ListeningTimeline::readout(Date minute) const {
    QStringList lines;
    for (const auto* segment : activeSegments(minute)) {
        // The duration is the whole session's, not the part inside the minute. deviceName_ must
        // hold a function, since calling an empty std::function throws.
        lines.push_back(ListeningSources::title(segment->source) + QStringLiteral(" · ") +
                        deviceName_(segment->session.deviceKey) + QStringLiteral(" · ") +
                        MacFormat::duration(segment->session.duration));
    }
    const QString value = lines.isEmpty() ? L10n::string("暂无记录") : lines.join(QStringLiteral("  ·  "));
    return ChartReadout{seconds(minute), MacFormat::time(minute, calendar_), value, std::nullopt, std::nullopt};
}

QString ListeningTimeline::title() const {
    return includesHealth_ || includesManual_ ? L10n::string("佩戴时间线") : L10n::string("输出时间线");
}

QString ListeningTimeline::hint() const {
    return segments_.empty() ? L10n::string("今天暂无记录") : L10n::string("悬停查看时段，点按固定");
}

ChartContent ListeningTimeline::content(std::optional<QColor> textColor) const {
    const QColor slate = MacTheme::color(ListeningPalette::slate);
    const auto rows = sources();
    ChartContent content;
    content.x = ChartScale::fixed(seconds(day_.start), seconds(day_.end()));
    // Half a unit of room beyond the outer rows gives each row a band of height 1: three rows span
    // -0.5 to 2.5.
    content.y = ChartScale::fixed(-0.5, static_cast<double>(rows.size()) - 0.5);
    // Each row gets a faint track over the whole day, even when it has no segments.
    for (const ListeningSource source : rows) {
        content.intervals.push_back(ChartIntervalMark{seconds(day_.start), seconds(day_.end()), rowValue(source),
                                                      trackHeight, withOpacity(MacTheme::sourceColor(source), trackOpacity)});
    }
    for (const auto& segment : segments_) {
        content.intervals.push_back(ChartIntervalMark{seconds(segment.session.start), seconds(segment.session.end),
                                                      rowValue(segment.source), segmentHeight,
                                                      MacTheme::sourceColor(segment.source)});
    }
    const auto dates = axisDates();
    const MacFormat::TimeFormat time(calendar_, MacFormat::ClockStyle::axis);
    for (std::size_t k = 0; k < dates.size(); ++k) {
        const bool first = k == 0;
        const bool last = k + 1 == dates.size();
        // The day's end is the next day's midnight, which the clock format would show as the start
        // of a day, so its label is fixed. The last mark is found by position because axisDates
        // may leave out hours.
        ChartAxisMark mark{seconds(dates[k]), last ? QStringLiteral("24:00") : time(dates[k]), true,
                           false, ChartLabelAnchor::centre, std::nullopt};
        // A centred label on either edge would reach half its width beyond the plot.
        if (first) mark.anchor = ChartLabelAnchor::leading;
        if (last) mark.anchor = ChartLabelAnchor::trailing;
        content.xAxis.marks.push_back(mark);
    }
    content.xAxis.labelColor = textColor.value_or(slate);
    content.xAxis.gridColor = withOpacity(slate, gridOpacity);
    content.xAxis.gridDash = {2, 4};
    for (const ListeningSource source : rows) {
        content.yAxis.marks.push_back(ChartAxisMark{rowValue(source), ListeningSources::title(source), false, false,
                                                    ChartLabelAnchor::centre, MacTheme::sourceColor(source)});
    }
    content.yAxis.labelColor = textColor.value_or(slate);
    content.yAxis.side = ChartAxisSide::leading;
    return content;
}

// One entry per segment in stored order, so indexes agree with arcs(), but not with the model's
// arcList, which may drop entries.
std::vector<std::pair<QString, QString>> ListeningTimeline::segmentDescriptions() const {
    const MacFormat::TimeFormat time(calendar_);
    std::vector<std::pair<QString, QString>> descriptions;
    for (const auto& segment : segments_) {
        descriptions.emplace_back(ListeningSources::title(segment.source),
                                  time(segment.session.start) + QStringLiteral("\u2013") + time(segment.session.end));
    }
    return descriptions;
}

void ListeningTimelineModel::setTimeline(ListeningTimeline timeline) {
    timeline_ = std::move(timeline);
    emit changed();
}

QString ListeningTimelineModel::title() const { return timeline_ ? timeline_->title() : QString(); }
QString ListeningTimelineModel::hint() const { return timeline_ ? timeline_->hint() : QString(); }
QString ListeningTimelineModel::iconName() const { return SymbolNames::iconName("clock"); }
QString ListeningTimelineModel::accessibilityLabel() const { return L10n::string("按来源查看全天的聆听时段"); }
double ListeningTimelineModel::duration() const { return timeline_ ? timeline_->duration() : 0; }
QColor ListeningTimelineModel::trackColor() const { return MacTheme::color(ListeningPalette::ice); }

QVariantList ListeningTimelineModel::arcList() const {
    QVariantList list;
    if (!timeline_) return list;
    for (const auto& arc : timeline_->arcs()) {
        // Clamping gives a segment wholly outside the day the same fraction at both ends, so it is
        // dropped here too.
        if (!(arc.to > arc.from)) continue;
        list.push_back(QVariantMap{{"from", arc.from}, {"to", arc.to}, {"color", MacTheme::sourceColor(arc.source)}});
    }
    return list;
}

QVariantList ListeningTimelineModel::hourMarkList() const {
    QVariantList list;
    for (const auto& mark : ListeningTimeline::hourMarks()) {
        list.push_back(QVariantMap{{"label", mark.label}, {"x", mark.x}, {"y", mark.y}, {"angle", mark.angle}});
    }
    return list;
}

QVariantList ListeningTimelineModel::segmentDescriptionList() const {
    QVariantList list;
    if (!timeline_) return list;
    for (const auto& [name, value] : timeline_->segmentDescriptions()) list.push_back(QVariantMap{{"name", name}, {"value", value}});
    return list;
}

ChartContent ListeningTimelineModel::content() const {
    return timeline_ ? timeline_->content(textColor()) : ChartContent{};
}

// Rounds down to the calendar minute: where minutes fall on multiples of 60, an x of 125 gives
// 120.
std::optional<double> ListeningTimelineModel::matching(double x) const {
    if (!timeline_) return std::nullopt;
    const auto minute = timeline_->minuteStart(Date{x});
    if (!minute) return std::nullopt;
    return seconds(*minute);
}

// Takes x as the minute's start without snapping it, so x should come from matching; any other x
// moves the one-minute window with it.
std::optional<ChartReadout> ListeningTimelineModel::readout(double x) const {
    if (!timeline_) return std::nullopt;
    return timeline_->readout(Date{x});
}

}  // namespace hushtally
