#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <vector>

// The rules of the small card pieces: the large duration figure's groups and the sparkline's bars.
namespace hushtally::CardBlocks {

struct DurationGroup {
    QString number;
    QString unit;

    friend bool operator==(const DurationGroup&, const DurationGroup&) = default;
};

// "<n> 小时" and "<m> 分钟", or the minutes alone under an hour ("<1" for a part of a minute).
// Minutes truncate toward zero; not-a-number and infinite seconds give one group "—".
std::vector<DurationGroup> durationGroups(double seconds);

// A figure wider than its room shrinks to fit, but never below 72 % of its size: beyond that it would
// no longer read as the card's main figure, and overflowing is the lesser harm.
inline constexpr double figureMinimumScale = 0.72;
double figureScale(double implicitWidth, double maximumWidth);

struct Bar {
    double height = 0;
    double opacity = 0;

    friend bool operator==(const Bar&, const Bar&) = default;
};

inline constexpr double barMaximumHeight = 21;
inline constexpr double barMinimumHeight = 2;

// One bar per value against the largest (at least 1); the last bar strong, the others faint.
std::vector<Bar> miniBars(const std::vector<double>& values);
// The values a metric tile shows: its last five.
std::vector<double> lastBars(const std::vector<double>& values);

}  // namespace hushtally::CardBlocks

namespace hushtally {

// The rules for QML: a singleton of pure functions.
class CardBlocksRules : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(CardBlocks)
    QML_SINGLETON

public:
    using QObject::QObject;
    // Maps with "number" and "unit".
    Q_INVOKABLE QVariantList durationGroups(double seconds) const;
    // Maps with "height" and "opacity" for the last five values.
    Q_INVOKABLE QVariantList miniBars(const QVariantList& values) const;
    Q_INVOKABLE QString duration(double seconds) const;
    Q_INVOKABLE double figureScale(double implicitWidth, double maximumWidth) const { return CardBlocks::figureScale(implicitWidth, maximumWidth); }
};

}  // namespace hushtally
