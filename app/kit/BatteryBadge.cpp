/*
 * Decides how a headphone's battery levels are shown and carries them to and from QML. A display
 * state, a style and a tint go into the layout, which settles on a ring or on labelled, coloured
 * capsules; the font helpers size the capsules' digits. The variant helpers convert levels in both
 * directions, and the last functions derive a preview headphone's battery identity, setting key
 * and pale accent.
 */
#include "kit/BatteryBadge.h"

#include "kit/CardSurface.h"
#include "kit/MacTheme.h"
#include "models/ListeningPalette.h"
#include "monitoring/glyphs/HeadphoneBatteryGlyph.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace hushtally::BatteryBadge {

using HeadphoneBattery::Level;
using HeadphoneBattery::Part;

bool isLow(const Level& level, bool stale) {
    // The comparison is strict, so a level exactly at the threshold still counts as normal.
    return !stale && level.percentage < HeadphoneBatteryGlyph::Metrics::lowPercentage;
}

QColor levelColor(const Level& level, bool stale, const QColor& tint) {
    // A stale level keeps the tint however small it is, because isLow rejects stale levels first.
    return isLow(level, stale) ? MacTheme::lowLevel() : tint;
}

bool usesRing(const HeadphoneBatteryDisplay::State& state, HeadphoneBatteryDisplay::Style style) {
    // A left bud with its case can form a ring; a headset alone cannot and falls back to capsules.
    return style == HeadphoneBatteryDisplay::Style::rings && state.levels.size() >= 2 &&
           std::ranges::any_of(state.levels, [](const Level& level) { return level.part != Part::chargingCase; });
}

Layout layout(const HeadphoneBatteryDisplay::State& state, HeadphoneBatteryDisplay::Style style, const QColor& tint) {
    Layout result;
    result.opacity = state.isStale ? staleOpacity : 1;
    result.ring = usesRing(state, style);
    if (result.ring) return result;
    // Only a headset on its own goes unlabelled; a single level of another part, such as the case,
    // keeps its title.
    const bool loneHeadset = state.levels.size() == 1 && state.levels.front().part == Part::headset;
    for (const Level& level : state.levels) {
        result.capsules.push_back(Capsule{level, loneHeadset ? std::nullopt : std::optional(HeadphoneBattery::title(level.part)),
                                          levelColor(level, state.isStale, tint)});
    }
    return result;
}

double capsuleHeight() {
    // Measured once on the first call and then kept, so a later font change does not alter the
    // height.
    static const double height = [] {
        const double capHeight = QFontMetricsF(MacTheme::font(13.26, QFont::Medium)).capHeight();
        // Doubling before rounding and halving after it gives half-pixel steps: a cap height of 9
        // gives 20.7, rounded to 21, so 10.5.
        return std::round(2 * capHeight * 1.15) / 2;
    }();
    return height;
}

QFont digitFontOfSize(double size) {
    QFont font(MacTheme::figureFamily());
    font.setWeight(QFont::Black);
    font.setPointSizeF(MacTheme::pointSize(size));
    return font;
}

// The capsule height serves twice: as the starting font size and as the height the glyph code fits
// the digits to.
QFont digitFont(double capsuleHeight) { return HeadphoneBatteryGlyph::digitFont(digitFontOfSize(capsuleHeight), capsuleHeight); }

QVariantList toVariant(const std::vector<Level>& levels) {
    QVariantList list;
    for (const Level& level : levels) {
        list.push_back(QVariantMap{{QStringLiteral("part"), QString::fromUtf8(HeadphoneBattery::rawValue(level.part))},
                                   {QStringLiteral("percentage"), qint64(level.percentage)}});
    }
    return list;
}

// Reads what toVariant writes and keeps the order, but the result can be shorter than the input.
std::vector<Level> fromVariant(const QVariantList& levels) {
    std::vector<Level> list;
    for (const QVariant& item : levels) {
        const QVariantMap map = item.toMap();
        const auto part = HeadphoneBattery::partFromRawValue(map.value(QStringLiteral("part")).toString().toStdString());
        bool isNumber = false;
        const qint64 percentage = map.value(QStringLiteral("percentage")).toLongLong(&isNumber);
        // An entry with an unknown part or a percentage that is no number is dropped whole; an
        // item that is not a map ends here too, since its empty map has no percentage.
        if (part && isNumber) list.push_back(Level{*part, percentage});
    }
    return list;
}

}  // namespace hushtally::BatteryBadge

namespace hushtally {

HeadphoneBatteryDisplay::Device batteryDevice(const PreviewHeadphone& headphone) {
    return HeadphoneBatteryDisplay::Device{headphone.id, headphone.modelName, headphone.batteryDeviceInfo,
                                           headphone.displayName()};
}

namespace {
// Shared by the building and the testing of keys, so the two cannot drift apart.
constexpr std::string_view batteryStylePrefix = "mac.headphoneBatteryStyle.";
}

std::string batteryStyleKey(const PreviewHeadphone& headphone) { return std::string(batteryStylePrefix) + headphone.id; }

// Looks at the prefix only and does not check that the id after it belongs to a headphone.
bool isBatteryStyleKey(std::string_view key) { return key.starts_with(batteryStylePrefix); }

QColor paleAccentColor(const PreviewHeadphone& headphone) {
    return perceptualMix(MacTheme::color(headphone.accentColor()), MacTheme::color(ListeningPalette::frost), 0.8);
}

}  // namespace hushtally
