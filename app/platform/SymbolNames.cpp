/*
 * Translates symbol names to icon names by searching one constant table from top to bottom, with a
 * fixed icon for names it does not hold. The same table yields the list of icons that can be asked
 * for, so a new row reaches both the lookup and the list.
 */
#include "platform/SymbolNames.h"

#include <array>
#include <utility>

namespace hushtally {

namespace {

// The size must equal the number of rows. More rows do not compile; fewer leave pairs with an
// empty symbol and a null icon, which an empty symbol would then match.
constexpr std::array<std::pair<std::string_view, const char*>, 42> table{{
    {"square.grid.2x2", "view-grid"},
    {"chart.bar.xaxis", "view-statistics"},
    {"headphones", "audio-headphones"},
    {"gearshape", "preferences-system"},
    {"pencil", "document-edit"},
    {"checkmark.circle.fill", "emblem-ok"},
    {"airpodsmax", "audio-headphones"},
    {"airpodspro", "audio-headphones"},
    {"airpods", "audio-headphones"},
    {"laptopcomputer", "computer-laptop"},
    {"laptopcomputer.and.iphone", "phone"},
    {"icloud", "weather-overcast"},
    {"arrow.triangle.2.circlepath", "view-refresh"},
    {"trash", "user-trash"},
    {"chevron.right", "go-next"},
    {"paintbrush", "applications-graphics"},
    {"app.dashed", "applications-other"},
    {"waveform", "audio-x-generic"},
    {"timer", "chronometer"},
    {"speaker.wave.1", "audio-volume-low"},
    {"chart.line.uptrend.xyaxis", "office-chart-line"},
    {"clock", "preferences-system-time"},
    {"clock.arrow.circlepath", "document-open-recent"},
    {"photo.badge.exclamationmark", "image-missing"},
    // The Devices page's playback devices, history dates and sessions, drawn with the nearest bundled
    // icon.
    {"iphone", "phone"},
    {"ipad", "phone"},
    {"ipodtouch", "phone"},
    {"applewatch", "chronometer"},
    {"desktopcomputer", "computer-laptop"},
    {"calendar.badge.plus", "document-open-recent"},
    {"calendar.badge.clock", "document-open-recent"},
    {"list.bullet.rectangle", "view-statistics"},
    {"questionmark.square", "image-missing"},
    {"calendar", "x-office-calendar"},
    {"chevron.left", "go-previous"},
    {"chevron.up", "go-up"},
    {"chevron.down", "go-down"},
    {"sun.max", "weather-clear"},
    {"calendar.badge.checkmark", "appointment-new"},
    {"checkmark", "object-select"},
    {"rotate.left", "object-rotate-left"},
    {"rotate.right", "object-rotate-right"},
}};
constexpr const char* unknownIcon = "image-missing";

}  // namespace

// Matches the whole name, case included, so "airpods" does not pick the "airpodspro" row. If a
// symbol stood in two rows, the first would win.
QString SymbolNames::iconName(std::string_view symbol) {
    for (const auto& [name, icon] : table) {
        if (name == symbol) return QString::fromLatin1(icon);
    }
    return QString::fromLatin1(unknownIcon);
}

// Starts with the fallback icon, since iconName can return it without any row. Icons shared by
// several symbols are listed once: "phone" serves four rows but is added at the first of them.
QStringList SymbolNames::allIconNames() {
    QStringList names{QString::fromLatin1(unknownIcon)};
    for (const auto& [name, icon] : table) {
        if (!names.contains(QLatin1String(icon))) names.append(QString::fromLatin1(icon));
    }
    return names;
}

QString SymbolNames::fallbackIconFolder() { return QStringLiteral(":/symbols"); }

}  // namespace hushtally
