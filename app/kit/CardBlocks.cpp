/*
 * Computes the numbers and texts behind the small card pieces as free functions, with a thin QML
 * class over them that packs the results into maps. Durations become number and unit groups,
 * metric values become bar heights and opacities, and a wide figure gets a shrink factor. No state
 * is kept between calls.
 */
#include "kit/CardBlocks.h"

#include "kit/MacFormat.h"
#include "platform/L10n.h"

#include <algorithm>
#include <cmath>

namespace hushtally::CardBlocks {

std::vector<DurationGroup> durationGroups(double seconds) {
    if (!std::isfinite(seconds)) return {{QStringLiteral("—"), L10n::string("分钟")}};
    // The clamp keeps the minutes inside the 64-bit range, as converting a larger double to an
    // integer is undefined.
    const double minutes = std::clamp(std::trunc(seconds / 60), -9.2e18, 9.2e18);
    const auto whole = static_cast<std::int64_t>(minutes);
    if (whole >= 60) {
        // 3900 seconds are 65 minutes, shown as 1 and 5.
        return {{QString::number(whole / 60), L10n::string("小时")}, {QString::number(whole % 60), L10n::string("分钟")}};
    }
    // 30 seconds give "<1", while exactly 0 gives "0"; so does -30, which also truncates to zero
    // but is not positive.
    const QString number = whole == 0 && seconds > 0 ? QStringLiteral("<1") : QString::number(whole);
    return {{number, L10n::string("分钟")}};
}

std::vector<Bar> miniBars(const std::vector<double>& values) {
    // Starting at 1 avoids dividing by zero when all values are 0, and keeps small fractions from
    // filling the full height.
    double scale = 1;
    for (const double value : values) {
        if (std::isfinite(value)) scale = std::max(scale, value);
    }
    std::vector<Bar> bars;
    for (std::size_t index = 0; index < values.size(); ++index) {
        // A value that is not finite still gets a bar, at the minimum height, so the bars stay
        // aligned with the values. With 5 and 10 the heights are 10.5 and 21.
        const double value = std::isfinite(values[index]) ? values[index] : 0;
        bars.push_back(Bar{std::max(value * barMaximumHeight / scale, barMinimumHeight),
                           index + 1 == values.size() ? 0.9 : 0.36});
    }
    return bars;
}

std::vector<double> lastBars(const std::vector<double>& values) {
    const std::size_t shown = std::min<std::size_t>(values.size(), 5);
    return std::vector<double>(values.end() - static_cast<std::ptrdiff_t>(shown), values.end());
}

double figureScale(double implicitWidth, double maximumWidth) {
    // Written as a negation so that not-a-number also returns 1. A width of 300 in 240 gives 0.8;
    // 400 in 240 would give 0.6 and stops at 0.72.
    if (!(implicitWidth > maximumWidth)) return 1;
    return std::max(figureMinimumScale, maximumWidth / implicitWidth);
}

}  // namespace hushtally::CardBlocks

namespace hushtally {

QVariantList CardBlocksRules::durationGroups(double seconds) const {
    QVariantList groups;
    for (const auto& group : CardBlocks::durationGroups(seconds)) {
        groups.push_back(QVariantMap{{QStringLiteral("number"), group.number}, {QStringLiteral("unit"), group.unit}});
    }
    return groups;
}

QVariantList CardBlocksRules::miniBars(const QVariantList& values) const {
    std::vector<double> numbers;
    for (const QVariant& value : values) numbers.push_back(value.toDouble());
    QVariantList bars;
    // The values are cut to the last five first, so an older, larger value that is not shown
    // cannot flatten the bars.
    for (const auto& bar : CardBlocks::miniBars(CardBlocks::lastBars(numbers))) {
        bars.push_back(QVariantMap{{QStringLiteral("height"), bar.height}, {QStringLiteral("opacity"), bar.opacity}});
    }
    return bars;
}

QString CardBlocksRules::duration(double seconds) const { return MacFormat::duration(seconds); }

}  // namespace hushtally
