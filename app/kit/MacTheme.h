#pragma once

#include "models/ListeningSource.h"
#include "models/SRGBColor.h"

#include <QColor>
#include <QFont>

// The fixed colours, text sizes and symbols of the window. Sizes are Qt Quick logical pixels.
namespace hushtally::MacTheme {

// Behind the aura or the wallpaper.
QColor background();
// The solid card fill when transparency is reduced, and the chart readouts' fill.
QColor cardSurface();
// The red of a low battery level.
QColor lowLevel();
// What went wrong or cannot be undone: a refused change's caption beside its row, an alert's
// destructive button. Lighter than the battery's red, so that small text keeps its contrast on the
// dark cards.
QColor warning();
// The chart colour of a listening source.
QColor sourceColor(ListeningSource source);
QColor color(SRGBColor color);

enum class TextStyle { caption, subheadline, body };
double pixelSize(TextStyle style);

// A font of the given size in logical pixels, fractions kept: Qt Quick sizes fonts in points at the
// screen's logical resolution, and a bare point size would draw a third too big at 96 dpi.
QFont font(double pixels, QFont::Weight weight = QFont::Normal);
double pointSize(double pixels);

// The family whose digits all have one width, so that changing figures do not jiggle.
QString figureFamily();

// The colour emoji font the install step brings (Debian's fonts-noto-color-emoji), for texts that
// show only an emoji (a mood, a sticker). Left to Qt's fallback, a mood the text font has an outline
// for (DejaVu Sans has most faces) draws as that thin outline, and one it lacks as an empty box where
// no emoji font is installed. Not for mixed text: the font also has digits and a space of its own.
QString emojiFamily();

}  // namespace hushtally::MacTheme

// Spacings and sizes of cards, in logical pixels.
namespace hushtally::MacCardMetrics {
inline constexpr double spacing = 12;
inline constexpr double padding = 16;
inline constexpr double metricHeight = 116;
inline constexpr double minimumColumnWidth = 172;
}  // namespace hushtally::MacCardMetrics
