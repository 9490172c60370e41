/*
 * Lays out a tuner-style dial whose scale slides under a fixed hairline, and prepares the level
 * and texts shown with it. The geometry places the current reading at angle 0 and works out every
 * tick and label from its distance to that reading. The content functions take the day's average
 * level from the entry and drop it when it is not usable.
 */
#include "widgets/TunerLevelWidget.h"

#include "widgets/SnapshotDay.h"
#include "widgets/WidgetFormat.h"

#include <algorithm>
#include <cmath>

namespace hushtally {
namespace {

constexpr double degree = std::numbers::pi / 180;

}  // namespace

double TunerDial::reading() const {
    // Tested before the clamp, which would let NaN through into every angle.
    if (!std::isfinite(level)) return 0;
    return std::clamp(level, 0.0, maxDB);
}

// In radians; values above the reading get positive angles and lie to the right of the hairline.
double TunerDial::angle(double value) const { return (value - reading()) * degreesPerDB * degree; }

TunerDial::Geometry TunerDial::geometry(QSizeF size) const {
    Geometry result;
    const double w = size.width();
    const double h = size.height();
    result.centreX = w / 2;
    result.baseY = 0.56 * h;
    // Chosen so that radius · sin(halfSpan) is w/2 + 4: the arc's ends lie 4 beyond the left and
    // right edges, and its top touches baseY in the middle.
    result.radius = (w / 2 + 4) / std::sin(halfSpan);
    result.centreY = result.baseY + result.radius;
    const auto point = [&](double angle, double distance) {
        return QPointF(result.centreX + distance * std::sin(angle), result.centreY - distance * std::cos(angle));
    };
    for (int k = 0; k <= 40; ++k) result.arc.push_back(point(-halfSpan + k * 2 * halfSpan / 40, result.radius));

    // How many decibels fit between the hairline and one end of the arc.
    const double visible = (halfSpan / degree) / degreesPerDB;
    const double current = reading();
    const int first = static_cast<int>(std::max(std::floor(current - visible), 0.0));
    const int last = static_cast<int>(std::min(std::ceil(current + visible), maxDB));
    for (int value = first; value <= last; ++value) {
        const double a = angle(value);
        // Rounding outward can add a value just past the end, which is dropped here; the small
        // tolerance keeps a tick that falls exactly on the end despite floating-point error.
        if (std::abs(a) > halfSpan + 0.001) continue;
        // Tens are tested before fives, since every ten is also a multiple of five: 60 is long, 65
        // middle, 63 short.
        const TickKind kind = value % 10 == 0 ? TickKind::long_ : value % 5 == 0 ? TickKind::middle : TickKind::short_;
        const double length = kind == TickKind::long_ ? 13 : kind == TickKind::middle ? 9 : 5.5;
        result.ticks.push_back(Tick{value, point(a, result.radius), point(a, result.radius + length), kind});
    }
    for (int value = 0; value <= maxDB; value += 10) {
        const double a = angle(value);
        // Labels stop 3 degrees before the arc's ends, earlier than the ticks. They follow the arc
        // only horizontally and share one height.
        if (std::abs(a) > halfSpan - 3 * degree) continue;
        result.labels.push_back(Label{value, QPointF(result.centreX + result.radius * std::sin(a), result.baseY - 19)});
    }
    result.hairline = QLineF(result.centreX, 3, result.centreX, h - 4);
    result.body = QRectF(result.centreX - 2.2, result.baseY - 13, 4.4, 26);
    result.shadow = result.body.translated(0, 1.2);
    result.stripe = QRectF(result.centreX - 1.5, result.baseY - 9, 1.2, 18);
    return result;
}

namespace TunerLevelWidget {

std::optional<double> averageLevel(const WidgetEntry& entry, const Calendar& calendar) {
    const LockSnapshotDay today(entry, calendar);
    if (!today.hasListening()) return std::nullopt;
    return today.day->averageLevel;
}

QString readout(std::optional<double> level) { return WidgetFormat::level(level); }

TunerLevelContent content(const WidgetEntry& entry, const Calendar& calendar, const WidgetLanguage& language) {
    const LockSnapshotDay today(entry, calendar);
    TunerLevelContent tuner;
    tuner.hasListening = today.hasListening();
    tuner.level = averageLevel(entry, calendar);
    // Has to come before the readout, opacity and summary, so that a non-finite level is treated
    // as no level in all of them.
    if (tuner.level && !std::isfinite(*tuner.level)) tuner.level.reset();
    tuner.readout = readout(tuner.level);
    tuner.readoutOpacity = tuner.level ? 0.9 : 0.45;
    tuner.tag = WidgetL10n::text("今日平均", language);
    // Set even when there is a level; the summary below uses it only without one. Listening
    // without a level gets its own text and no second line.
    tuner.firstLine = tuner.hasListening ? WidgetL10n::text("无有效音量记录", language) : WidgetL10n::text("今天还没有聆听", language);
    if (!tuner.hasListening) tuner.secondLine = WidgetL10n::text("戴上耳机开始记录", language);
    tuner.accessibilitySummary =
        tuner.level ? WidgetL10n::text("平均分贝", language) + u' ' + tuner.readout + QStringLiteral(" dB") : tuner.firstLine;
    return tuner;
}

}  // namespace TunerLevelWidget

}  // namespace hushtally
