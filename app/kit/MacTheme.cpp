/*
 * Fixed colours and fonts are built here on request, with no state kept between calls. Text sizes
 * start as logical pixels from pixelSize, and font turns them into points through pointSize, which
 * looks up the primary screen's logical resolution on each call.
 */
#include "kit/MacTheme.h"

#include "models/ListeningPalette.h"
#include "platform/FontRules.h"

#include <QGuiApplication>
#include <QScreen>

namespace hushtally::MacTheme {
namespace {

QColor fromFractions(double red, double green, double blue) { return QColor::fromRgbF(float(red), float(green), float(blue)); }

}  // namespace

QColor background() { return fromFractions(0.038, 0.054, 0.091); }

QColor cardSurface() { return fromFractions(0.076, 0.101, 0.157); }

QColor lowLevel() { return QColor(255, 69, 58); }

QColor warning() { return QColor(255, 107, 107); }

QColor color(SRGBColor color) { return QColor(color.red, color.green, color.blue); }

QColor sourceColor(ListeningSource source) {
    switch (source) {
        case ListeningSource::health: return color(ListeningPalette::ice);
        case ListeningSource::mac: return color(ListeningPalette::periwinkle);
        case ListeningSource::manual: return color(ListeningPalette::mist);
    }
    // Reached only by a value outside the enumerators above; it gets the health colour.
    return color(ListeningPalette::ice);
}

double pixelSize(TextStyle style) {
    switch (style) {
        case TextStyle::caption: return 10;
        case TextStyle::subheadline: return 11;
        case TextStyle::body: return 13;
    }
    return 13;
}

double pointSize(double pixels) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the resolution falls back to 96 dpi, where 13 pixels are 9.75
    // points, a point being 1/72 inch.
    return FontRules::pointSize(pixels, screen ? screen->logicalDotsPerInchY() : 96);
}

QFont font(double pixels, QFont::Weight weight) {
    QFont font;
    font.setPointSizeF(pointSize(pixels));
    font.setWeight(weight);
    return font;
}

QString figureFamily() { return FontRules::figureFamily(); }

QString emojiFamily() { return QStringLiteral("Noto Color Emoji"); }

}  // namespace hushtally::MacTheme
