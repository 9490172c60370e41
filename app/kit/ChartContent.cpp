/*
 * Scales linearly between data values and plot positions; the unclamped pair extrapolates past the
 * domain and skips the hasPlot check, so its callers need a plot with a size.
 */
#include "kit/ChartContent.h"

namespace hushtally {

std::optional<double> ChartProxy::xValue(double position) const {
    if (!hasPlot() || !(position >= 0 && position <= plot_.width())) return std::nullopt;
    return x_.lower + position / plot_.width() * x_.span();
}

std::optional<double> ChartProxy::xPosition(double value) const {
    if (!hasPlot()) return std::nullopt;
    const auto fraction = x_.fraction(value);
    if (!fraction) return std::nullopt;
    return *fraction * plot_.width();
}

// The fraction is flipped because positions grow downwards: a quarter up a plot 100 high is at 75.
std::optional<double> ChartProxy::yPosition(double value) const {
    if (!hasPlot()) return std::nullopt;
    const auto fraction = y_.fraction(value);
    if (!fraction) return std::nullopt;
    return (1 - *fraction) * plot_.height();
}

double ChartProxy::xUnclamped(double value) const { return (value - x_.lower) / x_.span() * plot_.width(); }

double ChartProxy::yUnclamped(double value) const { return (1 - (value - y_.lower) / y_.span()) * plot_.height(); }

}  // namespace hushtally
