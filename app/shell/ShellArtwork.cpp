/*
 * Draws the program's pictures with vector paths and gradients instead of loading image files. The
 * headphone glyph is one path scaled to whatever frame is asked for, and the tray icon is that
 * glyph drawn at several pixel sizes. The aura is separate: three radial gradients painted over
 * one another.
 */
#include "shell/ShellArtwork.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>

namespace hushtally::ShellArtwork {

namespace {

// The glyph on a 100 × 100 grid: a headband and two ear cups.
QPainterPath glyphPath() {
    QPainterPath band;
    band.moveTo(18, 60);
    band.cubicTo(18, 12, 82, 12, 82, 60);
    QPainterPathStroker stroker;
    stroker.setWidth(9);
    stroker.setCapStyle(Qt::RoundCap);
    QPainterPath path = stroker.createStroke(band);
    path.addRoundedRect(QRectF(10, 52, 22, 36), 9, 9);
    path.addRoundedRect(QRectF(68, 52, 22, 36), 9, 9);
    return path.simplified();
}

}  // namespace

void drawHeadphoneGlyph(QPainter& painter, const QRectF& frame, const QColor& color) {
    static const QPainterPath path = glyphPath();
    const QRectF bounds = path.boundingRect();
    // The smaller ratio keeps the whole glyph inside the frame: the bounds are 80 units wide and
    // less tall, so a 14 × 14 frame gives 14 / 80 = 0.175.
    const double scale = std::min(frame.width() / bounds.width(), frame.height() / bounds.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // These apply to the path last to first: its centre moves to the origin, is scaled there, then
    // lands on the frame's centre.
    painter.translate(frame.center());
    painter.scale(scale, scale);
    painter.translate(-bounds.center());
    painter.fillPath(path, color);
    painter.restore();
}

QImage appIconAura(int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centre and radius are fractions of the side: at side 100 the first glow sits at (30, 25)
    // with radius 75.
    const auto glow = [&](QPointF centre, double radius, QColor colour) {
        QRadialGradient gradient(centre * side, radius * side);
        gradient.setColorAt(0, colour);
        colour.setAlpha(0);
        gradient.setColorAt(1, colour);
        painter.fillRect(image.rect(), gradient);
    };
    glow({0.3, 0.25}, 0.75, QColor(0x2f, 0x6b, 0xd8, 230));
    glow({0.8, 0.8}, 0.7, QColor(0x7a, 0x4c, 0xd9, 210));
    glow({0.5, 0.55}, 0.4, QColor(0x9a, 0xc4, 0xe3, 120));
    return image;
}

QIcon menuBarGlyph() {
    QIcon icon;
    for (const int side : {16, 22, 24, 32, 48, 64}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        drawHeadphoneGlyph(painter, QRectF(0, 0, side, side).adjusted(1, 1, -1, -1), Qt::white);
        painter.end();
        icon.addPixmap(pixmap);
    }
    icon.setIsMask(true);
    return icon;
}

}  // namespace hushtally::ShellArtwork
