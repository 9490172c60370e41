/*
 * Decides whether the sound-reduction card is shown, from an environment variable and the version
 * text built into the program. The variable is asked first; otherwise the first non-empty piece of
 * the version is read as a number, and only zero or less hides the card.
 */
#include "kit/AppFeatures.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>

namespace hushtally::AppFeatures {
namespace {

// Skips empty pieces, so "..2.1" gives "2" and "..." gives nothing. The result points into the
// caller's text and lives no longer than it.
std::string_view firstPiece(std::string_view version) {
    while (!version.empty()) {
        const std::size_t dot = version.find('.');
        const std::string_view piece = version.substr(0, dot);
        if (!piece.empty()) return piece;
        if (dot == std::string_view::npos) break;
        version.remove_prefix(dot + 1);
    }
    return {};
}

// A decimal integer with an optional sign and at least one digit, within 64 bits.
std::optional<std::int64_t> wholeNumber(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    // Parsed as unsigned magnitude so that the most negative value fits too.
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // Parsing an unsigned number takes no sign, so "+-5" is refused, and text left over, as in
    // "12a", is refused too.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    constexpr std::uint64_t largest = static_cast<std::uint64_t>(INT64_MAX);
    if (magnitude > largest + (negative ? 1 : 0)) return std::nullopt;
    if (!negative) return static_cast<std::int64_t>(magnitude);
    // The magnitude of INT64_MIN does not fit the signed type, so it cannot be cast and then
    // negated like the others.
    return magnitude == largest + 1 ? INT64_MIN : -static_cast<std::int64_t>(magnitude);
}

}  // namespace

// An override other than "1", such as "0", does not hide the card but leaves the choice to the
// version: "0.9" hides it, while "1.2" and "beta" show it.
bool showsSoundReduction(std::optional<std::string_view> override, std::string_view version) {
    if (override == "1") return true;
    const std::string_view major = firstPiece(version);
    if (major.empty()) return true;
    const auto number = wholeNumber(major);
    return !number || *number > 0;
}

bool showsSoundReduction() {
    const char* value = std::getenv("HUSHTALLY_SHOW_SOUND_REDUCTION");
    return showsSoundReduction(value ? std::optional<std::string_view>(value) : std::nullopt, HUSHTALLY_VERSION);
}

}  // namespace hushtally::AppFeatures
