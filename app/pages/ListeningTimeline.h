#pragma once

#include "base/Calendar.h"
#include "base/Date.h"
#include "kit/ChartModel.h"
#include "models/ListeningSource.h"
#include "preview/PreviewDay.h"

#include <QColor>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <utility>
#include <string_view>
#include <vector>

namespace hushtally {

// One listening stretch on the dial's ring, as fractions of the day: 0 at midnight (the top of the
// ring), 1 at the day's end, running clockwise.
struct TimelineArc {
    double from = 0;
    double to = 0;
    ListeningSource source = ListeningSource::mac;

    friend bool operator==(const TimelineArc&, const TimelineArc&) = default;
};

// One of the dial's 24 hour marks: a two-digit label every six hours, a short tick otherwise. The
// marks stand at fixed 15-degree steps whatever the day's length; positions are offsets from the
// dial's centre, y downwards.
struct TimelineHourMark {
    int hour = 0;
    QString label;  // empty for a tick
    double x = 0;
    double y = 0;
    double angle = 0;  // degrees clockwise from the top

    friend bool operator==(const TimelineHourMark&, const TimelineHourMark&) = default;
};

// The day's listening by source: the dial's arcs and the panel's rows, axis and pointer readout. A
// value made by the Today page from one preview's day; every rule is here, the view only draws.
class ListeningTimeline {
public:
    using DeviceName = std::function<QString(std::string_view key)>;

    ListeningTimeline(DateInterval day, std::vector<PreviewDay::Segment> segments, double duration, Calendar calendar,
                      bool includesHealth, bool includesManual, DeviceName deviceName);

    const DateInterval& day() const { return day_; }
    const std::vector<PreviewDay::Segment>& segments() const { return segments_; }
    double duration() const { return duration_; }

    // The rows, top first: Apple Health when included, Mac output always, manual when included.
    std::vector<ListeningSource> sources() const;
    // The first row has the highest value so that it is drawn on top; a source without a row gets 0.
    double rowValue(ListeningSource source) const;
    // The day's start, the calendar's wall-clock 06:00, 12:00 and 18:00 of that day (where the
    // calendar has them) and the day's end.
    std::vector<Date> axisDates() const;
    // The part of the day before `date`, by the day's real length: within 0…1, and 0 where undefined.
    double fraction(Date date) const;
    std::vector<TimelineArc> arcs() const;
    static std::vector<TimelineHourMark> hourMarks();

    // The start of the calendar minute holding `date`.
    std::optional<Date> minuteStart(Date date) const;
    // The segments playing during the minute from `minute` on, in the order of `segments`.
    std::vector<const PreviewDay::Segment*> activeSegments(Date minute) const;
    ChartReadout readout(Date minute) const;

    QString title() const;
    QString hint() const;
    ChartContent content(std::optional<QColor> textColor) const;
    // What a screen reader says for each segment's bar: its source and its start and end times.
    std::vector<std::pair<QString, QString>> segmentDescriptions() const;

private:
    DateInterval day_;
    std::vector<PreviewDay::Segment> segments_;
    double duration_;
    Calendar calendar_;
    bool includesHealth_;
    bool includesManual_;
    DeviceName deviceName_;
};

// The timeline for QML: the panel's chart (rows, axis, pointer readout) and the dial's pieces.
class ListeningTimelineModel : public ChartModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the Today page")
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    Q_PROPERTY(QString iconName READ iconName CONSTANT)
    Q_PROPERTY(QString accessibilityLabel READ accessibilityLabel NOTIFY changed)
    Q_PROPERTY(double duration READ duration NOTIFY changed)
    Q_PROPERTY(QVariantList arcs READ arcList NOTIFY changed)
    Q_PROPERTY(QVariantList hourMarks READ hourMarkList CONSTANT)
    Q_PROPERTY(QVariantList segmentDescriptions READ segmentDescriptionList NOTIFY changed)
    Q_PROPERTY(QColor trackColor READ trackColor CONSTANT)

public:
    explicit ListeningTimelineModel(QObject* parent = nullptr) : ChartModel(parent) {}

    void setTimeline(ListeningTimeline timeline);
    const std::optional<ListeningTimeline>& timeline() const { return timeline_; }

    QString title() const;
    QString hint() const;
    QString iconName() const;
    QString accessibilityLabel() const;
    double duration() const;
    // Maps with "from", "to" and "color"; an arc of no length is left out (a round cap would draw it
    // as a dot).
    QVariantList arcList() const;
    // Maps with "label", "x", "y" and "angle".
    QVariantList hourMarkList() const;
    // Maps with "name" and "value".
    QVariantList segmentDescriptionList() const;
    QColor trackColor() const;

    ChartContent content() const override;
    std::optional<double> matching(double x) const override;
    std::optional<ChartReadout> readout(double x) const override;

private:
    std::optional<ListeningTimeline> timeline_;
};

}  // namespace hushtally
