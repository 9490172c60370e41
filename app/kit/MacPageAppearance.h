#pragma once

#include "base/Json.h"
#include "base/Uuid.h"
#include "kit/MacWallpaperRequest.h"

#include <QColor>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hushtally {

enum class MacBackdrop { aura, plain, photo };

namespace MacBackdrops {
inline constexpr std::array<MacBackdrop, 3> allCases{MacBackdrop::aura, MacBackdrop::plain, MacBackdrop::photo};
std::string_view rawValue(MacBackdrop backdrop);
std::optional<MacBackdrop> fromRawValue(std::string_view raw);
// What the backdrop picker shows: "Aura" stays as it is in every language.
QString title(MacBackdrop backdrop);
}  // namespace MacBackdrops

enum class MacAppearancePage { today, stats };

namespace MacAppearancePages {
inline constexpr std::array<MacAppearancePage, 2> allCases{MacAppearancePage::today, MacAppearancePage::stats};
std::string_view rawValue(MacAppearancePage page);
std::optional<MacAppearancePage> fromRawValue(std::string_view raw);
QString title(MacAppearancePage page);
// "mac.todayAppearance": the look as JSON data.
std::string defaultsKey(MacAppearancePage page);
// "mac.todayBackground": the older form, a backdrop name only; read, never written.
std::string legacyDefaultsKey(MacAppearancePage page);
// "<applicationSupport>/Wallpapers/today.jpg": the page's imported photo. The folder is made by the
// import.
QString wallpaperPath(MacAppearancePage page, const QString& applicationSupport);
}  // namespace MacAppearancePages

// One page's look: its backdrop and, for a photo, how it is blurred and the colour of the figures
// drawn over it.
struct MacPageAppearance {
    MacBackdrop backdrop = MacBackdrop::aura;
    // A new random identifier after every import; none when no photo was ever imported.
    std::optional<UUID> photoRevision;
    bool fixedBlur = false;
    double blurStrength = 50;  // 0…100 as the slider writes it; stored values may be anything
    bool scrollBlur = false;
    std::optional<std::uint32_t> textRGB;  // 0xRRGGBB

    // The figures' colour over a photo; none for the other backdrops.
    std::optional<QColor> textColor() const;
    // The photo wallpaper of a photo backdrop with an imported photo.
    std::optional<MacWallpaperRequest> wallpaperRequest(MacAppearancePage page, const QString& applicationSupport) const;

    friend bool operator==(const MacPageAppearance&, const MacPageAppearance&) = default;
};

namespace MacPageAppearanceRules {
// A colour component as the stored byte: NaN and negative give 0, above 1 gives 255, halves go up.
std::uint8_t colorByte(double component);
std::uint32_t packedRGB(double red, double green, double blue);
// The strength shown beside the slider, the fraction dropped. A stored value that no slider could
// write (NaN, ±∞, beyond the integer range) shows as the nearest end of the slider's range, NaN as 0.
int strengthPercent(double blurStrength);
}  // namespace MacPageAppearanceRules

namespace Json {
template <>
struct Coder<MacPageAppearance> {
    static Value encode(const MacPageAppearance& appearance, const CodingPath& path);
    static MacPageAppearance decode(const Reader& reader);
};
}  // namespace Json

}  // namespace hushtally
