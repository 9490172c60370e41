#pragma once

#include "models/PreviewHeadphone.h"
#include "monitoring/HeadphoneBatteryDisplay.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QVariantList>

#include <optional>
#include <string>
#include <vector>

// What a battery badge draws for a state, decided without drawing.
namespace hushtally::BatteryBadge {

inline constexpr double staleOpacity = 0.57;
inline constexpr double ringSize = 24;

struct Capsule {
    HeadphoneBattery::Level level;
    std::optional<QString> label;  // the part's title; none for a lone headset
    QColor color;

    friend bool operator==(const Capsule&, const Capsule&) = default;
};

struct Layout {
    bool ring = false;
    std::vector<Capsule> capsules;  // the capsule form's glyphs, in level order; empty for a ring
    double opacity = 1;

    friend bool operator==(const Layout&, const Layout&) = default;
};

// Low: not stale and below the glyphs' low percentage.
bool isLow(const HeadphoneBattery::Level& level, bool stale);
QColor levelColor(const HeadphoneBattery::Level& level, bool stale, const QColor& tint);
// Rings need the ring style, two levels or more and one that is not the case.
bool usesRing(const HeadphoneBatteryDisplay::State& state, HeadphoneBatteryDisplay::Style style);
Layout layout(const HeadphoneBatteryDisplay::State& state, HeadphoneBatteryDisplay::Style style, const QColor& tint);

// The capsule height: the cap height of the 13.26-pixel medium font times 1.15, to half pixels.
double capsuleHeight();
// Heavy digits with figures of one width, sized so that "96" is the glyphs' digit height.
QFont digitFont(double capsuleHeight);
QFont digitFontOfSize(double size);

// The levels as QML hands them around: maps with "part" (raw value) and "percentage".
QVariantList toVariant(const std::vector<HeadphoneBattery::Level>& levels);
std::vector<HeadphoneBattery::Level> fromVariant(const QVariantList& levels);

}  // namespace hushtally::BatteryBadge

namespace hushtally {

// The battery identity a preview headphone is shown with, and the setting of its badge style.
HeadphoneBatteryDisplay::Device batteryDevice(const PreviewHeadphone& headphone);
std::string batteryStyleKey(const PreviewHeadphone& headphone);
// Whether a setting's key is some headphone's badge style.
bool isBatteryStyleKey(std::string_view key);
// The headphone's accent mixed 0.8 toward the palette's frost.
QColor paleAccentColor(const PreviewHeadphone& headphone);

}  // namespace hushtally
