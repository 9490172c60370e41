#pragma once

class QQuickItem;

namespace hushtally {

// Where a scrolling view showing `viewLength` of its content from `offset` on scrolls to show the
// stretch from `start` to `end` whole, moving as little as it can: not at all when it shows already,
// its start at the view's start when it is longer than the view. Within `minimum` and `maximum`, the
// view's bounds.
[[nodiscard]] double revealedOffset(double offset, double viewLength, double start, double end, double minimum,
                                    double maximum);

// Scrolls every Flickable around `item`, the innermost first, so that the item with `margin` around it
// shows whole in each, as far as their bounds allow; one that the user moves (the wheel, a drag, a
// flick) is stopped where needed, or left alone unless `whileMoving`.
void revealInScrollers(const QQuickItem& item, double margin, bool whileMoving);

}  // namespace hushtally
