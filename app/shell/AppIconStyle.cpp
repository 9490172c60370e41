/*
 * Turns the icon style setting into an actual icon. A stored text is parsed to a style, with
 * classic as the fallback, and the style is either drawn into an image or, for classic, passed on
 * as a reset to the installed icon. Drawing works in points on a painter scaled to pixels, so the
 * layout is the same at any scale.
 */
#include "shell/AppIconStyle.h"

#include "platform/L10n.h"
#include "platform/defaults/UserDefaults.h"
#include "shell/ShellArtwork.h"

#include <QPainter>
#include <QPainterPath>

namespace hushtally {

std::string_view AppIconStyles::rawValue(MacAppIconStyle style) {
    switch (style) {
        case MacAppIconStyle::classic: return "classic";
        case MacAppIconStyle::black: return "black";
        case MacAppIconStyle::white: return "white";
    }
    return "classic";
}

std::optional<MacAppIconStyle> AppIconStyles::fromRawValue(std::string_view text) {
    // Parsing compares against rawValue, so both directions share one spelling; a new style must
    // also join allCases or its stored text reads as unknown.
    for (const auto style : allCases) {
        if (rawValue(style) == text) return style;
    }
    return std::nullopt;
}

QString AppIconStyles::title(MacAppIconStyle style) {
    switch (style) {
        case MacAppIconStyle::classic: return L10n::string("默认");
        case MacAppIconStyle::black: return L10n::string("黑色");
        case MacAppIconStyle::white: return L10n::string("白色");
    }
    return {};
}

MacAppIconStyle AppIconStyles::stored(const UserDefaults& defaults) {
    // The first fallback covers a missing setting, the second a text that matches no style.
    return fromRawValue(defaults.stringValue(storageKey).value_or("classic")).value_or(MacAppIconStyle::classic);
}

AppIconTile appIconTile(double size) {
    // A size of 512 gives a side of 414.72 and a corner radius of 97.2.
    const double side = 0.81 * size;
    return {side, side * 15.0 / 64.0};
}

QImage renderAppIconArtwork(MacAppIconStyle style, double size, double scale, const QImage& bundleIcon) {
    const int pixels = static_cast<int>(std::lround(size * scale));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.scale(scale, scale);
    if (style == MacAppIconStyle::classic && !bundleIcon.isNull()) {
        // The icon keeps its proportions and is centred: a 256 × 128 icon at size 512 is drawn 512
        // × 256, starting 128 points down.
        const QSizeF fitted = QSizeF(bundleIcon.size()).scaled(size, size, Qt::KeepAspectRatio);
        painter.drawImage(QRectF(QPointF((size - fitted.width()) / 2, (size - fitted.height()) / 2), fitted), bundleIcon);
        return image;
    }
    const AppIconTile tile = appIconTile(size);
    const QRectF frame((size - tile.side) / 2, (size - tile.side) / 2, tile.side, tile.side);
    QPainterPath clip;
    clip.addRoundedRect(frame, tile.cornerRadius, tile.cornerRadius);
    painter.setClipPath(clip);
    painter.fillRect(frame, style == MacAppIconStyle::white ? QColor(Qt::white) : QColor(Qt::black));
    if (style == MacAppIconStyle::classic) {
        // The aura is requested in pixels, rounded up so it isn't stretched: a side of 414.72 at
        // scale 2 asks for 830.
        painter.drawImage(frame, ShellArtwork::appIconAura(static_cast<int>(std::ceil(tile.side * scale))));
    }
    const QColor tint = style == MacAppIconStyle::white ? QColor(18, 20, 23) : QColor(Qt::white);
    // The glyph keeps a margin inside the tile, as a template image does.
    ShellArtwork::drawHeadphoneGlyph(painter, frame.adjusted(tile.side * 0.2, tile.side * 0.2, -tile.side * 0.2,
                                                             -tile.side * 0.2),
                                     tint);
    return image;
}

void applyAppIcon(MacAppIconStyle style, AppIconTarget& target) {
    if (style == MacAppIconStyle::classic) {
        target.setApplicationIcon(std::nullopt);
        return;
    }
    const QImage image = renderAppIconArtwork(style, 512, 2);
    // With a null image the target isn't called, so it keeps the icon it has.
    if (!image.isNull()) target.setApplicationIcon(image);
}

void applyStoredAppIcon(const UserDefaults& defaults, AppIconTarget& target) {
    applyAppIcon(AppIconStyles::stored(defaults), target);
}

}  // namespace hushtally
