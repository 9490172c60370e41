#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QRectF>

class QPainter;

namespace hushtally::ShellArtwork {

// Our own pictures of the program: a pair of headphones as a glyph ("AppIconGlyph", and
// "MenuBarGlyph" for the tray), and a soft aura of blue and violet light ("AppIconAura").

// The glyph filled with `color`, fitted into `frame` with its aspect ratio kept.
void drawHeadphoneGlyph(QPainter& painter, const QRectF& frame, const QColor& color);
// The aura, filling a square of `side` pixels.
QImage appIconAura(int side);
// The tray glyph as a mask icon (the desktop may tint it), white on transparent.
QIcon menuBarGlyph();

}  // namespace hushtally::ShellArtwork
