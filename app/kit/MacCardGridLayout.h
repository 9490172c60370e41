#pragma once

#include <QRectF>

#include <functional>
#include <optional>
#include <vector>

// Cards in equal columns whose count follows the width: the first preferred count whose columns are
// at least the minimum width, else one column; rows as high as their tallest card.
namespace hushtally::MacCardGridLayout {

inline constexpr double defaultMinimumWidth = 172;

struct Rows {
    int columns = 1;
    double columnWidth = 0;
    std::vector<double> heights;

    friend bool operator==(const Rows&, const Rows&) = default;
};

// Counts below 1 are passed over.
int columnCount(double width, const std::vector<int>& columns, double minimumWidth);

// `heightAt(index, width)` is the height child `index` takes at that width.
Rows measure(double width, const std::vector<int>& columns, double minimumWidth, int childCount,
             const std::function<double(int index, double width)>& heightAt);

// The width the grid measures at: the offered one, or the minimum width when none is offered.
double measuringWidth(std::optional<double> offered, double minimumWidth);
double height(const Rows& rows);

// Each child's frame, in order, from the top-left corner of the grid.
std::vector<QRectF> frames(const Rows& rows, int childCount);

}  // namespace hushtally::MacCardGridLayout
