#pragma once

#include <QString>

// How the window and the widget host size their text, in one place for both.
namespace hushtally::FontRules {

// Qt Quick sizes fonts in points at the screen's logical resolution, and its pixel sizes are whole
// numbers: a text of 9.5 logical pixels is given as points, and a bare point size would draw a third
// too big at 96 dpi. A resolution that is not positive counts as 96 dpi.
double pointSize(double pixels, double logicalDpi);

// The family whose digits all have one width, so that changing figures do not jiggle.
QString figureFamily();

}  // namespace hushtally::FontRules
