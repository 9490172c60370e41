/*
 * Picks a display name for an Apple device from two optional inputs, a hardware identifier and a
 * name given by the owner. `playbackDeviceName` trims both, then takes one of two paths: a usable
 * owner's name goes through `ownersName`, and anything else goes to `nameFromCandidates`, which
 * tries the lookup table first and the identifier's family second. Both paths translate
 * identifiers through `marketingName`, the one reader of the table that `marketingNames` builds on
 * first use and never changes afterwards. The text tests work on plain ASCII shapes and
 * lower-cased words, so a device missing from the table can still get a family name.
 */
#include "stats/PlaybackDeviceNames.h"

#include "base/Text.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

namespace hushtally::DeviceHistoryAnalyzer {
namespace {

using MarketingNames = std::unordered_map<std::string_view, std::string_view>;

// Turns the rows, which are grouped by marketing name for easy editing, into a map from identifier
// to name, so that a lookup is one hash probe. The map holds views, not strings; that is sound
// because keys and values point at string literals, which last as long as the process. A new row
// also needs the array's size raised, since surplus initializers do not compile.
const MarketingNames& marketingNames() {
    struct Row {
        std::string_view name;
        // Four slots fit the longest rows, such as "iPad2,1" to "iPad2,4". A shorter row leaves
        // its remaining slots as empty views.
        std::array<std::string_view, 4> identifiers;
    };
    // One row per marketing name with every identifier that the hardware reports for it, including
    // announced devices, so that new hardware is named as soon as it records.
    static constexpr std::array<Row, 135> rows{{
        // iPhone
        {"iPhone 4", {"iPhone3,1", "iPhone3,2", "iPhone3,3"}},
        {"iPhone 4s", {"iPhone4,1"}},
        {"iPhone 5", {"iPhone5,1", "iPhone5,2"}},
        {"iPhone 5c", {"iPhone5,3", "iPhone5,4"}},
        {"iPhone 5s", {"iPhone6,1", "iPhone6,2"}},
        {"iPhone 6", {"iPhone7,2"}},
        {"iPhone 6 Plus", {"iPhone7,1"}},
        {"iPhone 6s", {"iPhone8,1"}},
        {"iPhone 6s Plus", {"iPhone8,2"}},
        {"iPhone 7", {"iPhone9,1", "iPhone9,3"}},
        {"iPhone 7 Plus", {"iPhone9,2", "iPhone9,4"}},
        {"iPhone SE", {"iPhone8,4"}},
        {"iPhone 8", {"iPhone10,1", "iPhone10,4"}},
        {"iPhone 8 Plus", {"iPhone10,2", "iPhone10,5"}},
        {"iPhone X", {"iPhone10,3", "iPhone10,6"}},
        {"iPhone XS", {"iPhone11,2"}},
        {"iPhone XS Max", {"iPhone11,4", "iPhone11,6"}},
        {"iPhone XR", {"iPhone11,8"}},
        {"iPhone 11", {"iPhone12,1"}},
        {"iPhone 11 Pro", {"iPhone12,3"}},
        {"iPhone 11 Pro Max", {"iPhone12,5"}},
        {"iPhone SE (2nd generation)", {"iPhone12,8"}},
        {"iPhone 12", {"iPhone13,2"}},
        {"iPhone 12 mini", {"iPhone13,1"}},
        {"iPhone 12 Pro", {"iPhone13,3"}},
        {"iPhone 12 Pro Max", {"iPhone13,4"}},
        {"iPhone 13", {"iPhone14,5"}},
        {"iPhone 13 mini", {"iPhone14,4"}},
        {"iPhone 13 Pro", {"iPhone14,2"}},
        {"iPhone 13 Pro Max", {"iPhone14,3"}},
        {"iPhone SE (3rd generation)", {"iPhone14,6"}},
        {"iPhone 14", {"iPhone14,7"}},
        {"iPhone 14 Plus", {"iPhone14,8"}},
        {"iPhone 14 Pro", {"iPhone15,2"}},
        {"iPhone 14 Pro Max", {"iPhone15,3"}},
        {"iPhone 15", {"iPhone15,4"}},
        {"iPhone 15 Plus", {"iPhone15,5"}},
        {"iPhone 15 Pro", {"iPhone16,1"}},
        {"iPhone 15 Pro Max", {"iPhone16,2"}},
        {"iPhone 16", {"iPhone17,3"}},
        {"iPhone 16 Plus", {"iPhone17,4"}},
        {"iPhone 16 Pro", {"iPhone17,1"}},
        {"iPhone 16 Pro Max", {"iPhone17,2"}},
        {"iPhone 16e", {"iPhone17,5"}},
        {"iPhone 17", {"iPhone18,3"}},
        {"iPhone 17 Pro", {"iPhone18,1"}},
        {"iPhone 17 Pro Max", {"iPhone18,2"}},
        {"iPhone Air", {"iPhone18,4"}},
        {"iPhone 17e", {"iPhone18,5"}},
        {"iPhone 18 Pro", {"iPhone19,2"}},
        {"iPhone 18 Pro Max", {"iPhone19,3", "iPhone19,7"}},
        {"iPhone Duo", {"iPhone19,4"}},
        // iPad
        {"iPad 2", {"iPad2,1", "iPad2,2", "iPad2,3", "iPad2,4"}},
        {"iPad (3rd generation)", {"iPad3,1", "iPad3,2", "iPad3,3"}},
        {"iPad (4th generation)", {"iPad3,4", "iPad3,5", "iPad3,6"}},
        {"iPad Air", {"iPad4,1", "iPad4,2", "iPad4,3"}},
        {"iPad Air 2", {"iPad5,3", "iPad5,4"}},
        {"iPad (5th generation)", {"iPad6,11", "iPad6,12"}},
        {"iPad (6th generation)", {"iPad7,5", "iPad7,6"}},
        {"iPad Air (3rd generation)", {"iPad11,3", "iPad11,4"}},
        {"iPad (7th generation)", {"iPad7,11", "iPad7,12"}},
        {"iPad (8th generation)", {"iPad11,6", "iPad11,7"}},
        {"iPad (9th generation)", {"iPad12,1", "iPad12,2"}},
        {"iPad (10th generation)", {"iPad13,18", "iPad13,19"}},
        {"iPad (A16)", {"iPad15,7", "iPad15,8"}},
        {"iPad Air (4th generation)", {"iPad13,1", "iPad13,2"}},
        {"iPad Air (5th generation)", {"iPad13,16", "iPad13,17"}},
        {"iPad Air (11-inch) (M2)", {"iPad14,8", "iPad14,9"}},
        {"iPad Air (13-inch) (M2)", {"iPad14,10", "iPad14,11"}},
        {"iPad Air (11-inch) (M3)", {"iPad15,3", "iPad15,4"}},
        {"iPad Air (13-inch) (M3)", {"iPad15,5", "iPad15,6"}},
        {"iPad Air (11-inch) (M4)", {"iPad16,8", "iPad16,9"}},
        {"iPad Air (13-inch) (M4)", {"iPad16,10", "iPad16,11"}},
        {"iPad mini", {"iPad2,5", "iPad2,6", "iPad2,7"}},
        {"iPad mini 2", {"iPad4,4", "iPad4,5", "iPad4,6"}},
        {"iPad mini 3", {"iPad4,7", "iPad4,8", "iPad4,9"}},
        {"iPad mini 4", {"iPad5,1", "iPad5,2"}},
        {"iPad mini (5th generation)", {"iPad11,1", "iPad11,2"}},
        {"iPad mini (6th generation)", {"iPad14,1", "iPad14,2"}},
        {"iPad mini (A17 Pro)", {"iPad16,1", "iPad16,2"}},
        {"iPad Pro (9.7-inch)", {"iPad6,3", "iPad6,4"}},
        {"iPad Pro (12.9-inch)", {"iPad6,7", "iPad6,8"}},
        {"iPad Pro (12.9-inch) (2nd generation)", {"iPad7,1", "iPad7,2"}},
        {"iPad Pro (10.5-inch)", {"iPad7,3", "iPad7,4"}},
        {"iPad Pro (11-inch)", {"iPad8,1", "iPad8,2", "iPad8,3", "iPad8,4"}},
        {"iPad Pro (12.9-inch) (3rd generation)", {"iPad8,5", "iPad8,6", "iPad8,7", "iPad8,8"}},
        {"iPad Pro (11-inch) (2nd generation)", {"iPad8,9", "iPad8,10"}},
        {"iPad Pro (12.9-inch) (4th generation)", {"iPad8,11", "iPad8,12"}},
        {"iPad Pro (11-inch) (3rd generation)", {"iPad13,4", "iPad13,5", "iPad13,6", "iPad13,7"}},
        {"iPad Pro (12.9-inch) (5th generation)", {"iPad13,8", "iPad13,9", "iPad13,10", "iPad13,11"}},
        {"iPad Pro (11-inch) (4th generation)", {"iPad14,3", "iPad14,4"}},
        {"iPad Pro (12.9-inch) (6th generation)", {"iPad14,5", "iPad14,6"}},
        {"iPad Pro (11-inch) (M4)", {"iPad16,3", "iPad16,4"}},
        {"iPad Pro (13-inch) (M4)", {"iPad16,5", "iPad16,6"}},
        {"iPad Pro (11-inch) (M5)", {"iPad17,1", "iPad17,2"}},
        {"iPad Pro (13-inch) (M5)", {"iPad17,3", "iPad17,4"}},
        // iPod
        {"iPod touch (5th generation)", {"iPod5,1"}},
        {"iPod touch (6th generation)", {"iPod7,1"}},
        {"iPod touch (7th generation)", {"iPod9,1"}},
        // Watch
        {"Apple Watch (1st generation) 38mm", {"Watch1,1"}},
        {"Apple Watch (1st generation) 42mm", {"Watch1,2"}},
        {"Apple Watch Series 1 38mm", {"Watch2,6"}},
        {"Apple Watch Series 1 42mm", {"Watch2,7"}},
        {"Apple Watch Series 2 38mm", {"Watch2,3"}},
        {"Apple Watch Series 2 42mm", {"Watch2,4"}},
        {"Apple Watch Series 3 38mm", {"Watch3,1", "Watch3,3"}},
        {"Apple Watch Series 3 42mm", {"Watch3,2", "Watch3,4"}},
        {"Apple Watch Series 4 40mm", {"Watch4,1", "Watch4,3"}},
        {"Apple Watch Series 4 44mm", {"Watch4,2", "Watch4,4"}},
        {"Apple Watch Series 5 40mm", {"Watch5,1", "Watch5,3"}},
        {"Apple Watch Series 5 44mm", {"Watch5,2", "Watch5,4"}},
        {"Apple Watch Series 6 40mm", {"Watch6,1", "Watch6,3"}},
        {"Apple Watch Series 6 44mm", {"Watch6,2", "Watch6,4"}},
        {"Apple Watch SE 40mm", {"Watch5,9", "Watch5,11"}},
        {"Apple Watch SE 44mm", {"Watch5,10", "Watch5,12"}},
        {"Apple Watch Series 7 41mm", {"Watch6,6", "Watch6,8"}},
        {"Apple Watch Series 7 45mm", {"Watch6,7", "Watch6,9"}},
        {"Apple Watch Series 8 41mm", {"Watch6,14", "Watch6,16"}},
        {"Apple Watch Series 8 45mm", {"Watch6,15", "Watch6,17"}},
        {"Apple Watch SE (2nd generation) 40mm", {"Watch6,10", "Watch6,12"}},
        {"Apple Watch SE (2nd generation) 44mm", {"Watch6,11", "Watch6,13"}},
        {"Apple Watch Ultra", {"Watch6,18"}},
        {"Apple Watch Series 9 41mm", {"Watch7,1", "Watch7,3"}},
        {"Apple Watch Series 9 45mm", {"Watch7,2", "Watch7,4"}},
        {"Apple Watch Ultra 2", {"Watch7,5"}},
        {"Apple Watch SE (3rd generation) 40mm", {"Watch7,13", "Watch7,14"}},
        {"Apple Watch SE (3rd generation) 44mm", {"Watch7,15", "Watch7,16"}},
        {"Apple Watch Series 10 42mm", {"Watch7,8", "Watch7,10"}},
        {"Apple Watch Series 10 46mm", {"Watch7,9", "Watch7,11"}},
        {"Apple Watch Ultra 3", {"Watch7,12"}},
        {"Apple Watch Series 11 42mm", {"Watch7,17", "Watch7,19"}},
        {"Apple Watch Series 11 46mm", {"Watch7,18", "Watch7,20"}},
        {"Apple Watch Series 12 42mm", {"Watch8,2", "Watch8,4"}},
        {"Apple Watch Series 12 46mm", {"Watch8,3", "Watch8,5"}},
        {"Apple Watch Ultra 4", {"Watch8,1"}},
    }};
    // A function-local static is initialized once, on the first call, even when several threads
    // arrive together. Later calls just read it.
    static const MarketingNames table = [] {
        MarketingNames built;
        for (const auto& row : rows) {
            for (const auto identifier : row.identifiers) {
                // Skips the unused slots of short rows. Without this test an empty key would enter
                // the map, and looking up an empty identifier would return a device name.
                if (!identifier.empty()) {
                    // `emplace` keeps the entry that is already there, so if an identifier were
                    // listed twice, the earlier row would win.
                    built.emplace(identifier, row.name);
                }
            }
        }
        return built;
    }();
    return table;
}

// Plain range checks keep the test independent of the locale and well defined for negative `char`
// values, such as UTF-8 bytes, which `std::isalpha` does not accept.
bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Removes the longest run of characters that pass `test` from the front of `text`; its length.
template <typename Test>
std::size_t dropLeading(std::string_view& text, Test test) {
    // When every character passes, the search ends at `text.end()`, so the run is the full length
    // and the view becomes empty. On empty text the result is 0. The caller's view is shortened in
    // place, which lets the next call carry on where this one stopped.
    const auto run = static_cast<std::size_t>(std::ranges::find_if_not(text, test) - text.begin());
    text.remove_prefix(run);
    return run;
}

// ASCII letters, digits, a comma and digits, and nothing else: "iPhone15,2", "Watch7,5".
bool looksLikeProductIdentifier(std::string_view text) {
    // The order of the tests matters, because each one consumes its part of the text. "iPhone15,2"
    // loses six letters, then two digits, and leaves ",2". "iPhone 15" fails at the second test,
    // as a space follows the letters.
    if (dropLeading(text, isAsciiLetter) == 0 || dropLeading(text, isAsciiDigit) == 0 || !text.starts_with(',')) {
        return false;
    }
    text.remove_prefix(1);
    // `empty()` has to come after the digits are dropped: it then rejects trailing text, as in
    // "iPhone15,2 Pro". The count rejects an identifier that ends at its comma.
    return dropLeading(text, isAsciiDigit) > 0 && text.empty();
}

// Compares the whole name, ignoring case: "iPhone" and "APPLE WATCH" match, while "iPhone 15" and
// "MacBook" do not. The list must stay in lower case, since the name is lower-cased before the
// search.
bool isFamilyName(std::string_view name) {
    static constexpr std::array<std::string_view, 6> familyNames{"iphone", "ipad", "ipod", "mac", "watch", "apple watch"};
    return std::ranges::find(familyNames, Text::lowercased(name)) != familyNames.end();
}

// An absent field stays absent. A present one may come back as an empty string, which the callers
// then pass over because it contains none of the words that `isAppleDeviceName` looks for.
std::optional<std::string> trimmedField(std::optional<std::string_view> field) {
    return field ? std::optional(Text::trimmed(*field)) : std::nullopt;
}

// Replaces the name only if the flag is set, an identifier exists, the name is a bare family name
// and the table knows the identifier. "iPhone" with "iPhone15,2" becomes "iPhone 14 Pro"; "Kitchen
// iPhone" stays as it is, and so does "iPhone" with an unlisted identifier.
std::string ownersName(const std::string& name, const std::optional<std::string>& type, bool preferModelOverDeviceFamily) {
    if (preferModelOverDeviceFamily && type && isFamilyName(name)) {
        if (const auto model = marketingName(*type)) {
            return std::string(*model);
        }
    }
    return name;
}

// The family that an identifier names: "Apple Watch" for a watch, else the letters before its
// digits ("iPad", "Mac").
std::string familyOfIdentifier(std::string_view identifier) {
    // Watches need their own case, as the letters alone would give "Watch" rather than the product
    // family's name.
    if (identifier.starts_with("Watch")) {
        return "Apple Watch";
    }
    // "iPad13,1" has its first digit at index 4, which gives "iPad". Text without digits would
    // come back whole, because `find_first_of` then returns `npos`.
    return std::string(identifier.substr(0, identifier.find_first_of("0123456789")));
}

// Chooses a name when the owner's name is unusable or is itself shaped like an identifier. The
// candidates are views into the two arguments, so the result is copied into a string before it
// leaves.
std::optional<std::string> nameFromCandidates(const std::optional<std::string>& type,
                                              const std::optional<std::string>& name) {
    std::vector<std::string_view> candidates;
    // The identifier goes in before the name, and this order decides both the lookup below and the
    // fallback after it.
    for (const auto* field : {&type, &name}) {
        if (*field && isAppleDeviceName(**field)) {
            candidates.emplace_back(**field);
        }
    }
    if (candidates.empty()) {
        return std::nullopt;
    }
    // Tries all candidates before falling back, so a listed second candidate beats an unlisted
    // first one: "iPhone99,1" with the name "iPhone15,2" gives "iPhone 14 Pro", not "iPhone".
    for (const auto candidate : candidates) {
        if (const auto model = marketingName(candidate)) {
            return std::string(*model);
        }
    }
    const auto first = candidates.front();
    // With no table match, an identifier is reduced to its family, so "iPhone99,1" gives "iPhone".
    // Other text is returned unchanged.
    return looksLikeProductIdentifier(first) ? familyOfIdentifier(first) : std::string(first);
}

}  // namespace

std::optional<std::string> playbackDeviceName(std::optional<std::string_view> productType,
                                              std::optional<std::string_view> sourceName,
                                              bool preferModelOverDeviceFamily) {
    const auto name = trimmedField(sourceName);
    const auto type = trimmedField(productType);
    // A name such as "iPhone15,2" also contains a device word, so the shape test is needed to send
    // it to the lookup instead of showing it as the owner's choice. "Kitchen speaker" fails the
    // word test, and with "iPad13,1" the result is "iPad Air (4th generation)".
    if (name && isAppleDeviceName(*name) && !looksLikeProductIdentifier(*name)) {
        return ownersName(*name, type, preferModelOverDeviceFamily);
    }
    return nameFromCandidates(type, name);
}

// Does no trimming or case folding, so callers must pass a clean identifier. The returned view
// points into the table's literals, not into `productType`, whose text may be gone after the call.
std::optional<std::string_view> marketingName(std::string_view productType) {
    const auto& table = marketingNames();
    const auto found = table.find(productType);
    return found == table.end() ? std::nullopt : std::optional(found->second);
}

// Matches anywhere in the text, so "MacBook" passes through "mac" and "Stopwatch" through "watch".
// New words must be in lower case to match the lower-cased copy.
bool isAppleDeviceName(std::string_view text) {
    static constexpr std::array<std::string_view, 5> appleWords{"iphone", "ipad", "ipod", "watch", "mac"};
    const std::string lower = Text::lowercased(text);
    return std::ranges::any_of(appleWords, [&](std::string_view word) { return lower.contains(word); });
}

}  // namespace hushtally::DeviceHistoryAnalyzer
