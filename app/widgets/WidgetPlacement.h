#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

// Where a widget added from the picker opens on the desktop.
namespace hushtally::WidgetPlacement {

// The space kept between widgets and from the work area's edges, in points; also the step of the
// grid that the free places are looked for on.
inline constexpr int gap = 16;

// The first free place, row by row from the top-left of `workArea` on a grid of `gap`, where a widget
// of `size` lies wholly inside the work area and keeps `gap` from every rectangle in `taken`. When
// the work area has no such place, the grid place that overlaps the taken ones least (the top-left
// one on a tie), so a full screen still gets its widget on screen. For example, on a 1000×600 work
// area at (0,0) with one 170×170 widget at (16,16), a second 170×170 widget opens at (208,16).
QPoint firstFreePlace(const QRect& workArea, const std::vector<QRect>& taken, QSize size);

}  // namespace hushtally::WidgetPlacement
