/*
 * Pure arithmetic for the card grid, without touching any item. measure() picks the column count
 * and collects row heights through a callback; height() and frames() then work from that result,
 * so they need the same child count it was measured with.
 */
#include "kit/MacCardGridLayout.h"

#include "kit/MacTheme.h"

#include <algorithm>

namespace hushtally::MacCardGridLayout {

int columnCount(double width, const std::vector<int>& columns, double minimumWidth) {
    for (const int count : columns) {
        if (count < 1) continue;
        // The order of the list decides, as the first fit wins. With a spacing of 10 and a minimum
        // of 172, three columns need 2 * 10 + 3 * 172 = 536.
        if (width >= (count - 1) * MacCardMetrics::spacing + count * minimumWidth) return count;
    }
    return 1;
}

Rows measure(double width, const std::vector<int>& columns, double minimumWidth, int childCount,
             const std::function<double(int, double)>& heightAt) {
    Rows rows;
    rows.columns = columnCount(width, columns, minimumWidth);
    // Columns share all the width left after the gaps; the single-column fallback may be narrower
    // than the minimum.
    rows.columnWidth = (width - (rows.columns - 1) * MacCardMetrics::spacing) / rows.columns;
    for (int start = 0; start < childCount; start += rows.columns) {
        double tallest = 0;
        // The last row may be partly filled: five children in two columns give three heights.
        for (int index = start; index < std::min(childCount, start + rows.columns); ++index) {
            tallest = std::max(tallest, heightAt(index, rows.columnWidth));
        }
        rows.heights.push_back(tallest);
    }
    return rows;
}

double measuringWidth(std::optional<double> offered, double minimumWidth) { return offered.value_or(minimumWidth); }

double height(const Rows& rows) {
    if (rows.heights.empty()) return 0;
    double total = MacCardMetrics::spacing * static_cast<double>(rows.heights.size() - 1);
    for (const double row : rows.heights) total += row;
    return total;
}

std::vector<QRectF> frames(const Rows& rows, int childCount) {
    std::vector<QRectF> placed;
    double y = 0;
    for (int index = 0; index < childCount; ++index) {
        const auto row = static_cast<std::size_t>(index / rows.columns);
        if (row >= rows.heights.size()) break;
        const int column = index % rows.columns;
        // y moves down when a new row begins; index 0 is excluded because it has no row above.
        if (column == 0 && index > 0) y += rows.heights[row - 1] + MacCardMetrics::spacing;
        placed.emplace_back(column * (rows.columnWidth + MacCardMetrics::spacing), y, rows.columnWidth, rows.heights[row]);
    }
    return placed;
}

}  // namespace hushtally::MacCardGridLayout
