/*
 * Finds the system's time zone name and builds the user's calendar from it. The sources are tried
 * in order and an empty string means "ask the next one", so the helpers report no errors.
 */
#include "platform/CurrentCalendar.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace hushtally {
namespace {

std::string trimmed(std::string text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// "/usr/share/zoneinfo/Europe/Berlin" → "Europe/Berlin".
std::string zoneOfLocaltimeLink() {
    std::error_code error;
    const auto target = std::filesystem::read_symlink("/etc/localtime", error);
    // A regular file in place of the link ends here too, and /etc/timezone is tried next.
    if (error) return {};
    const std::string text = target.string();
    constexpr std::string_view marker = "zoneinfo/";
    // Searching for the marker anywhere also handles relative links such as
    // "../usr/share/zoneinfo/Europe/Berlin".
    const auto found = text.find(marker);
    return found == std::string::npos ? std::string() : text.substr(found + marker.size());
}

std::string zoneOfTimezoneFile() {
    std::ifstream file("/etc/timezone");
    std::string line;
    std::getline(file, line);
    return trimmed(line);
}

}  // namespace

std::string systemTimeZoneIdentifier() {
    if (const char* tz = std::getenv("TZ"); tz != nullptr && *tz != '\0') {
        std::string_view zone = tz;
        // TZ may start with a colon: ":Europe/Berlin" gives "Europe/Berlin".
        if (zone.starts_with(':')) zone.remove_prefix(1);
        return std::string(zone);
    }
    if (auto zone = zoneOfLocaltimeLink(); !zone.empty()) return zone;
    if (auto zone = zoneOfTimezoneFile(); !zone.empty()) return zone;
    return "UTC";
}

Calendar currentCalendar() {
    // The name is not checked before this point; if no calendar can be made from it, the fallback
    // applies.
    if (auto calendar = Calendar::gregorian(systemTimeZoneIdentifier())) return std::move(*calendar);
    return Calendar::gregorianInCurrentTimeZone();
}

}  // namespace hushtally
