/*
 * Computes point sizes from pixels (9.5 at 96 dpi gives 7.125) and names the figure font.
 */
#include "platform/FontRules.h"

namespace hushtally::FontRules {

double pointSize(double pixels, double logicalDpi) { return pixels * 72 / (logicalDpi > 0 ? logicalDpi : 96); }

QString figureFamily() { return QStringLiteral("DejaVu Sans"); }

}  // namespace hushtally::FontRules
