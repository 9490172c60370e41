#pragma once

#include "widgets/WidgetViews.h"

#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <numbers>
#include <optional>
#include <vector>

namespace hushtally {

// The tuning dial: a scale of dB values along an arc under a needle that stands still in the middle;
// the scale moves so that the reading sits under the needle.
struct TunerDial {
    double level = 0;
    double maxDB = 80;
    // From the needle to either end of the arc, in radians.
    double halfSpan = std::numbers::pi / 9;
    // The angle one dB of the scale takes, in degrees.
    double degreesPerDB = 2.2;

    enum class TickKind { long_, middle, short_ };
    struct Tick {
        int value = 0;
        QPointF inner;
        QPointF outer;
        TickKind kind = TickKind::short_;
        friend bool operator==(const Tick&, const Tick&) = default;
    };
    struct Label {
        int value = 0;
        QPointF centre;
        friend bool operator==(const Label&, const Label&) = default;
    };
    struct Geometry {
        double centreX = 0;
        double baseY = 0;
        double radius = 0;
        double centreY = 0;
        std::vector<QPointF> arc;
        std::vector<Tick> ticks;
        std::vector<Label> labels;
        QLineF hairline;
        QRectF shadow;
        QRectF body;
        QRectF stripe;
    };

    // The level pinned to the scale.
    double reading() const;
    // Radians from the needle, positive to the right.
    double angle(double value) const;
    Geometry geometry(QSizeF size) const;
};

struct TunerLevelContent {
    bool hasListening = false;
    std::optional<double> level;
    QString readout;
    double readoutOpacity = 0.45;
    QString tag;
    QString accessibilitySummary;
    // The dial panel's lines without a level; the second only without listening.
    QString firstLine;
    QString secondLine;
};

namespace TunerLevelWidget {

// The day's average level, only on a day with listening.
std::optional<double> averageLevel(const WidgetEntry& entry, const Calendar& calendar);
// The level rounded half away from zero as it is (not pinned to the scale), "—" without one.
QString readout(std::optional<double> level);
TunerLevelContent content(const WidgetEntry& entry, const Calendar& calendar, const WidgetLanguage& language);

}  // namespace TunerLevelWidget

}  // namespace hushtally
