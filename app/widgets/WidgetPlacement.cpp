/*
 * Scans grid positions row by row, returning at the first one with no overlap and otherwise
 * remembering the least covered.
 */
#include "widgets/WidgetPlacement.h"

#include <algorithm>
#include <limits>

namespace hushtally::WidgetPlacement {
namespace {

// The area of `candidate` that the taken rectangles (grown by the gap) cover, added up.
long long overlap(const QRect& candidate, const std::vector<QRect>& taken) {
    long long area = 0;
    for (const QRect& each : taken) {
        // Only the taken rectangle grows, which keeps one `gap` between neighbours, not two.
        const QRect shared = candidate.intersected(each.adjusted(-gap, -gap, gap, gap));
        if (!shared.isEmpty()) area += static_cast<long long>(shared.width()) * shared.height();
    }
    return area;
}

}  // namespace

QPoint firstFreePlace(const QRect& workArea, const std::vector<QRect>& taken, QSize size) {
    const QPoint origin = workArea.topLeft() + QPoint(gap, gap);
    // QRect's `right()` is the last column inside, hence the + 1: a width of 1000 and a widget of
    // 170 give 814. The maximum keeps the origin as a candidate when the widget is too large.
    const int lastX = std::max(origin.x(), workArea.right() + 1 - gap - size.width());
    const int lastY = std::max(origin.y(), workArea.bottom() + 1 - gap - size.height());
    QPoint best = origin;
    long long bestOverlap = std::numeric_limits<long long>::max();
    for (int y = origin.y(); y <= lastY; y += gap) {
        for (int x = origin.x(); x <= lastX; x += gap) {
            const long long covered = overlap(QRect(QPoint(x, y), size), taken);
            if (covered == 0) return {x, y};
            // The strict comparison keeps the earlier place on a tie.
            if (covered < bestOverlap) {
                bestOverlap = covered;
                best = {x, y};
            }
        }
    }
    return best;
}

}  // namespace hushtally::WidgetPlacement
