/*
 * Turns a page's look into what can be stored and drawn: enum names, defaults keys, the photo's
 * path, the figures' colour, a wallpaper request and JSON. The raw names tie these together, since
 * the same strings are written to JSON, searched by fromRawValue and built into keys and file
 * names. Decoding checks the backdrop name and the colour's range but takes blurStrength as it
 * stands, so wallpaperRequest and strengthPercent bring it into 0 to 100 at the point of use.
 */
#include "kit/MacPageAppearance.h"

#include "platform/L10n.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <limits>

namespace hushtally {

namespace MacBackdrops {

// These strings are stored in the JSON look, so changing one makes looks already saved with it
// fail to decode.
std::string_view rawValue(MacBackdrop backdrop) {
    switch (backdrop) {
        case MacBackdrop::aura: return "aura";
        case MacBackdrop::plain: return "plain";
        case MacBackdrop::photo: return "photo";
    }
    return "aura";
}

std::optional<MacBackdrop> fromRawValue(std::string_view raw) {
    for (MacBackdrop backdrop : allCases) {
        if (rawValue(backdrop) == raw) return backdrop;
    }
    return std::nullopt;
}

QString title(MacBackdrop backdrop) {
    switch (backdrop) {
        case MacBackdrop::aura: return QStringLiteral("Aura");
        case MacBackdrop::plain: return L10n::string("深色背景");
        case MacBackdrop::photo: return L10n::string("自定义图片");
    }
    return QStringLiteral("Aura");
}

}  // namespace MacBackdrops

namespace MacAppearancePages {

// The name is part of both defaults keys and of the photo's file name, so a renamed page would no
// longer find its stored look or picture.
std::string_view rawValue(MacAppearancePage page) { return page == MacAppearancePage::today ? "today" : "stats"; }

std::optional<MacAppearancePage> fromRawValue(std::string_view raw) {
    for (MacAppearancePage page : allCases) {
        if (rawValue(page) == raw) return page;
    }
    return std::nullopt;
}

QString title(MacAppearancePage page) {
    return page == MacAppearancePage::today ? L10n::string("今天") : L10n::string("统计");
}

std::string defaultsKey(MacAppearancePage page) { return "mac." + std::string(rawValue(page)) + "Appearance"; }

std::string legacyDefaultsKey(MacAppearancePage page) { return "mac." + std::string(rawValue(page)) + "Background"; }

QString wallpaperPath(MacAppearancePage page, const QString& applicationSupport) {
    return QDir(applicationSupport).filePath(QStringLiteral("Wallpapers/") + QString::fromLatin1(rawValue(page)) + QStringLiteral(".jpg"));
}

}  // namespace MacAppearancePages

std::optional<QColor> MacPageAppearance::textColor() const {
    if (backdrop != MacBackdrop::photo || !textRGB) return std::nullopt;
    const std::uint32_t rgb = *textRGB;
    // For 0x3366CC the shifts give 51, 102 and 204; bits above the lowest 24 are ignored.
    return QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

std::optional<MacWallpaperRequest> MacPageAppearance::wallpaperRequest(MacAppearancePage page, const QString& applicationSupport) const {
    if (backdrop != MacBackdrop::photo || !photoRevision) return std::nullopt;
    double strength = 0;
    // With fixed blur off the strength stays 0, so a different stored strength then yields an
    // equal request. NaN is excluded first because std::clamp would hand it back unchanged.
    if (fixedBlur && !std::isnan(blurStrength)) strength = std::clamp(blurStrength, 0.0, 100.0);
    return MacWallpaperRequest{MacAppearancePages::wallpaperPath(page, applicationSupport), *photoRevision, strength, scrollBlur};
}

namespace MacPageAppearanceRules {

std::uint8_t colorByte(double component) {
    if (std::isnan(component) || component < 0) return 0;
    // 0.5 becomes 127.5, which lround takes to 128; the cap at 1.0 keeps the result within a byte.
    return static_cast<std::uint8_t>(std::lround(std::min(component, 1.0) * 255.0));
}

// Red takes the highest of the three bytes: (1, 0.5, 0) gives 0xFF8000.
std::uint32_t packedRGB(double red, double green, double blue) {
    return (std::uint32_t{colorByte(red)} << 16) | (std::uint32_t{colorByte(green)} << 8) | std::uint32_t{colorByte(blue)};
}

int strengthPercent(double blurStrength) {
    if (std::isnan(blurStrength)) return 0;
    // Clamping comes before the cast because converting an infinite or oversized double to int is
    // undefined. 49.9 gives 49 and 250 gives 100.
    return static_cast<int>(std::clamp(std::trunc(blurStrength), 0.0, 100.0));
}

}  // namespace MacPageAppearanceRules

namespace Json {

Value Coder<MacPageAppearance>::encode(const MacPageAppearance& appearance, const CodingPath& path) {
    // Widened to a signed 64-bit integer, which holds the whole unsigned 32-bit range and matches
    // the type that decode reads.
    const std::optional<std::int64_t> textRGB =
        appearance.textRGB ? std::optional<std::int64_t>(*appearance.textRGB) : std::nullopt;
    return ObjectWriter(path)
        .field("backdrop", std::string(MacBackdrops::rawValue(appearance.backdrop)))
        .optional("photoRevision", appearance.photoRevision)
        .field("fixedBlur", appearance.fixedBlur)
        .field("blurStrength", appearance.blurStrength)
        .field("scrollBlur", appearance.scrollBlur)
        .optional("textRGB", textRGB)
        .take();
}

MacPageAppearance Coder<MacPageAppearance>::decode(const Reader& reader) {
    const std::string backdropName = reader.required<std::string>("backdrop");
    const std::optional<MacBackdrop> backdrop = MacBackdrops::fromRawValue(backdropName);
    // The dereference below relies on fail not returning.
    if (!backdrop) reader.fail(JsonError::Kind::dataCorrupted, "Unknown backdrop \"" + backdropName + "\".");
    MacPageAppearance appearance;
    appearance.backdrop = *backdrop;
    appearance.photoRevision = reader.optional<UUID>("photoRevision");
    appearance.fixedBlur = reader.required<bool>("fixedBlur");
    appearance.blurStrength = reader.required<double>("blurStrength");
    appearance.scrollBlur = reader.required<bool>("scrollBlur");
    const std::optional<std::int64_t> textRGB = reader.optional<std::int64_t>("textRGB");
    if (textRGB) {
        // Checked before the narrowing cast, which would wrap 4294967296 to 0, black. Values above
        // 0xFFFFFF still pass, and textColor drops their top byte.
        if (*textRGB < 0 || *textRGB > std::int64_t{std::numeric_limits<std::uint32_t>::max()}) {
            reader.fail(JsonError::Kind::typeMismatch, "textRGB does not fit a 32-bit unsigned integer.");
        }
        appearance.textRGB = static_cast<std::uint32_t>(*textRGB);
    }
    return appearance;
}

}  // namespace Json
}  // namespace hushtally
