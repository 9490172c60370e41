/*
 * Builds the domains of chart axes and the round marks on them. niceStep() picks the step,
 * automatic() widens an extent outward to its multiples, and niceValues() lists the multiples
 * within a range. Domains taken from data ignore NaN and infinite values and fall back to 0…1 when
 * no finite value is left.
 */
#include "kit/ChartScale.h"

#include <algorithm>
#include <cmath>

namespace hushtally {
namespace {

struct Extent {
    double lower;
    double upper;
};

std::optional<Extent> finiteExtent(std::span<const double> values) {
    std::optional<Extent> extent;
    for (double value : values) {
        if (!std::isfinite(value)) continue;
        if (!extent) {
            extent = Extent{value, value};
        } else {
            extent->lower = std::min(extent->lower, value);
            extent->upper = std::max(extent->upper, value);
        }
    }
    return extent;
}

}  // namespace

double niceStep(double lower, double upper, int count) {
    const double span = upper - lower;
    // Also catches NaN, reversed ends and a span that overflows to infinity; the result is then 1,
    // so callers can divide by it.
    if (!(span > 0) || !std::isfinite(span) || count < 1) return 1;
    const double rough = span / count;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    // The rough step scaled to 1 up to 10. The limits below are about the square roots of 50, 10
    // and 2, the geometric midpoints between neighbouring factors. For 0…23 in 5 pieces the rough
    // step is 4.6, which gives 5.
    const double error = rough / power;
    double factor = 1;
    if (error >= 7.07) {
        factor = 10;
    } else if (error >= 3.16) {
        factor = 5;
    } else if (error >= 1.41) {
        factor = 2;
    }
    return factor * power;
}

std::vector<double> niceValues(double lower, double upper, int count) {
    std::vector<double> values;
    const double step = niceStep(lower, upper, count);
    // The tolerance keeps marks at the ends despite rounding: 0.3 / 0.1 comes out just below 3,
    // and a plain floor would lose the mark at 0.3.
    const double first = std::ceil(lower / step - 1e-9);
    const double last = std::floor(upper / step + 1e-9);
    // A step always gives a bounded count of marks for a finite span; the cap guards odd inputs.
    for (double k = first; k <= last && values.size() < 1000; ++k) values.push_back(k * step);
    return values;
}

ChartScale ChartScale::fixed(double lower, double upper) {
    if (!std::isfinite(lower) || !std::isfinite(upper)) return {};
    // An empty or reversed domain starts at its lower value: 5…5 becomes 5…6.
    if (!(upper > lower)) return {lower, lower + 1};
    return {lower, upper};
}

ChartScale ChartScale::automatic(std::span<const double> values, bool includesZero, int count) {
    auto extent = finiteExtent(values);
    if (!extent) return {};
    if (includesZero) {
        extent->lower = std::min(extent->lower, 0.0);
        extent->upper = std::max(extent->upper, 0.0);
    }
    if (extent->lower == extent->upper) {
        // A flat series still gets an axis: one unit around it, or above zero when it stands on zero.
        if (extent->lower == 0) return {0, 1};
        // The margin is a tenth of the value's size. A series flat at 50 becomes 45…55, and the
        // step of 2 then widens it to 44…56.
        const double half = std::abs(extent->lower) * 0.1;
        extent->lower -= half;
        extent->upper += half;
    }
    const double step = niceStep(extent->lower, extent->upper, count);
    // Rounds outward so no value falls outside: 0…23 with step 5 becomes 0…25.
    return {std::floor(extent->lower / step) * step, std::ceil(extent->upper / step) * step};
}

ChartScale ChartScale::extent(std::span<const double> values, double padding) {
    const auto found = finiteExtent(values);
    if (!found) return {};
    // Going through fixed() gives a lone value a domain one unit wide even when the padding is 0.
    if (found->lower == found->upper) return fixed(found->lower - padding, found->upper + padding);
    return {found->lower, found->upper};
}

std::optional<double> ChartScale::fraction(double value) const {
    // Both ends are inside, and NaN fails the test. In 0…25 the value 10 gives 0.4.
    if (!contains(value)) return std::nullopt;
    return (value - lower) / span();
}

}  // namespace hushtally
