#pragma once

#include <QImage>
#include <QString>

#include <array>
#include <optional>
#include <string_view>

namespace hushtally {

class UserDefaults;

// The look of the running program's icon. The installed icon never changes; a style other than
// `classic` only replaces the icon of this process and is applied again at the next start.
enum class MacAppIconStyle { classic, black, white };

namespace AppIconStyles {
inline constexpr std::array<MacAppIconStyle, 3> allCases{MacAppIconStyle::classic, MacAppIconStyle::black,
                                                         MacAppIconStyle::white};
inline constexpr const char* storageKey = "mac.appIconStyle";
std::string_view rawValue(MacAppIconStyle style);
// Exact raw values only: anything else, letter case included, is no style.
std::optional<MacAppIconStyle> fromRawValue(std::string_view text);
QString title(MacAppIconStyle style);
// The stored style; missing or unknown values read as `classic`.
MacAppIconStyle stored(const UserDefaults& defaults);
}  // namespace AppIconStyles

// The tile that the layered artwork is drawn on, centred in a square of side `size`.
struct AppIconTile {
    double side;
    double cornerRadius;
};
AppIconTile appIconTile(double size);

// The artwork of a style in a square of `size` points at `scale` pixels per point. `classic` shows the
// installed icon when there is one (`bundleIcon` not null), else the layered tile like the others.
QImage renderAppIconArtwork(MacAppIconStyle style, double size, double scale, const QImage& bundleIcon = {});

// Where an icon goes: the running program's window and tray icon.
class AppIconTarget {
public:
    virtual ~AppIconTarget() = default;
    // None: back to the installed icon.
    virtual void setApplicationIcon(const std::optional<QImage>& image) = 0;
};

// `classic` resets to the installed icon; the others render 512 points at scale 2 (1024 × 1024 pixels).
void applyAppIcon(MacAppIconStyle style, AppIconTarget& target);
void applyStoredAppIcon(const UserDefaults& defaults, AppIconTarget& target);

}  // namespace hushtally
