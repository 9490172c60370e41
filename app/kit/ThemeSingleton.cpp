/*
 * Gives QML access to the theme values kept in C++. Most getters just forward; the lookups that
 * take a style, source or tone turn a loose QML value into a typed one and fall back to a default
 * when it is not recognised, so a binding still gets a usable value.
 */
#include "kit/ThemeSingleton.h"

#include "kit/MacTheme.h"
#include "models/AuraTone.h"
#include "models/ListeningPalette.h"

namespace hushtally {

QColor ThemeSingleton::background() const { return MacTheme::background(); }
QColor ThemeSingleton::cardSurface() const { return MacTheme::cardSurface(); }
QColor ThemeSingleton::lowLevel() const { return MacTheme::lowLevel(); }
QColor ThemeSingleton::warning() const { return MacTheme::warning(); }
QColor ThemeSingleton::frost() const { return MacTheme::color(ListeningPalette::frost); }
QColor ThemeSingleton::slate() const { return MacTheme::color(ListeningPalette::slate); }
QColor ThemeSingleton::ice() const { return MacTheme::color(ListeningPalette::ice); }
// An alpha of 153 out of 255 is 60% opacity.
QColor ThemeSingleton::secondaryLabel() const { return QColor(235, 235, 245, 153); }
QString ThemeSingleton::figureFamily() const { return MacTheme::figureFamily(); }
QString ThemeSingleton::emojiFamily() const { return MacTheme::emojiFamily(); }
qreal ThemeSingleton::cardSpacing() const { return MacCardMetrics::spacing; }
qreal ThemeSingleton::cardPadding() const { return MacCardMetrics::padding; }
qreal ThemeSingleton::metricHeight() const { return MacCardMetrics::metricHeight; }
qreal ThemeSingleton::minimumColumnWidth() const { return MacCardMetrics::minimumColumnWidth; }

// The match is exact and case-sensitive, so "Caption" gets the body size.
qreal ThemeSingleton::pixelSize(const QString& style) const {
    if (style == QLatin1String("caption")) return MacTheme::pixelSize(MacTheme::TextStyle::caption);
    if (style == QLatin1String("subheadline")) return MacTheme::pixelSize(MacTheme::TextStyle::subheadline);
    return MacTheme::pixelSize(MacTheme::TextStyle::body);
}

qreal ThemeSingleton::pointSize(qreal pixels) const { return MacTheme::pointSize(pixels); }

QColor ThemeSingleton::sourceColor(const QString& source) const {
    // Text that names no source parses to nothing and takes the health colour.
    const auto parsed = ListeningSources::fromRawValue(source.toStdString());
    return MacTheme::sourceColor(parsed.value_or(ListeningSource::health));
}

QColor ThemeSingleton::auraToneColor(int tone) const {
    // The range check comes before the cast because a negative tone would become a huge index.
    // Valid positions run from 0 to the list size less one; others give ice.
    if (tone < 0 || tone >= static_cast<int>(AuraTones::allCases.size())) return MacTheme::color(ListeningPalette::ice);
    return MacTheme::color(AuraTones::color(AuraTones::allCases[static_cast<std::size_t>(tone)]));
}

}  // namespace hushtally
