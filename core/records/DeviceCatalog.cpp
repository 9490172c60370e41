/*
 * Maps the codes a headphone reports to a model name and answers questions about the devices in a
 * list of listening records. A code is normalised and then looked up in an index that is built
 * once from the constant rows; the names returned are views of string literals and stay valid for
 * the whole run. The queries on records keep nothing between calls: each makes its own key memo
 * and passes over the list once. A described key can also be taken apart again into manufacturer
 * and model.
 */
#include "records/DeviceCatalog.h"

#include "base/Text.h"

#include <array>
#include <cstdint>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace hushtally::DeviceCatalog {
namespace {

// The longest row has six codes; a seventh does not compile until this is raised. Shorter rows are
// filled up with empty views, which modelTable must skip.
constexpr std::size_t maximumCodesPerModel = 6;

struct ModelRow {
    std::string_view name;
    std::array<std::string_view, maximumCodesPerModel> codes;
};

// Product ids as "0x" and four lower-case hexadecimal digits, model numbers and identifiers in lower
// case. The names are the stored (Simplified Chinese) forms; the application localises them.
constexpr std::array<ModelRow, 16> modelRows{{
    {"AirPods 1", {"0x2002", "a1523", "a1722", "airpods1,1"}},
    {"AirPods 2", {"0x200f", "a2031", "a2032", "airpods1,2"}},
    {"AirPods 3", {"0x2013", "a2564", "a2565"}},
    {"AirPods 4", {"0x2019", "a3050", "a3053", "a3054", "airpods3,2"}},
    {"AirPods 4 (ANC)", {"0x201b", "a3055", "a3056", "a3057", "airpods3,3"}},
    {"AirPods 5", {"0x2036", "0x2037", "a3531", "a3532", "a3533", "airpods3,7"}},
    {"AirPods 5（配无线充电盒）", {"0x2030", "0x2032", "a3439", "a3440", "a3441", "airpods3,8"}},
    {"AirPods Pro 1", {"0x200e", "a2083", "a2084", "airpodspro1,1"}},
    {"AirPods Pro 2（配 MagSafe 闪电充电盒）", {"0x2014", "a2618", "a2698", "a2699", "a2931"}},
    {"AirPods Pro 2（配 MagSafe 充电盒 (USB-C)）", {"0x2024", "a3047", "a3048", "a3049"}},
    {"AirPods Pro 3", {"0x2027", "a3063", "a3064", "a3065", "airpods3,4"}},
    {"AirPods Max 1（闪电）", {"0x200a", "a2096"}},
    {"AirPods Max 1 (USB-C)", {"0x201f", "a3184"}},
    {"AirPods Max 2", {"0x202d", "a3454", "airpods3,6"}},
    {"AirPods Pro 2", {"airpods3,1", "airpodspro1,2"}},
    {"AirPods Max 1", {"airpodsmax1,1"}},
}};

// Both containers hold views, not copies, which is sound because they refer to the literals in
// modelRows.
struct ModelTable {
    std::unordered_map<std::string_view, std::string_view> nameByCode;
    std::unordered_set<std::string_view> names;
};

const ModelTable& modelTable() {
    // Built on the first call, which the language makes safe between threads, and only read
    // afterwards.
    static const ModelTable table = [] {
        ModelTable built;
        for (const auto& row : modelRows) {
            built.names.insert(row.name);
            for (const auto code : row.codes) {
                // Without this test the padding of the first row would map the empty code to
                // "AirPods 1", and a blank model text would get that name.
                if (!code.empty()) {
                    // If a code stood in two rows, emplace would keep the earlier one, so the
                    // order of the rows would decide.
                    built.nameByCode.emplace(code, row.name);
                }
            }
        }
        return built;
    }();
    return table;
}

std::optional<std::string_view> modelNameForCode(std::string_view code) {
    const auto& table = modelTable().nameByCode;
    const auto found = table.find(code);
    return found == table.end() ? std::nullopt : std::optional(found->second);
}

// A whole decimal number with an optional leading sign; "-" only where a negative zero is
// acceptable. Absent when empty, not all digits, negative or above `maximum`.
std::optional<std::uint64_t> parseDecimal(std::string_view text, bool acceptsMinus, std::uint64_t maximum) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || (acceptsMinus && text.front() == '-'))) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Also catches a text that was nothing but a sign.
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests for overflow before multiplying. With a maximum of 65535 and a value of 6553, the
        // digit 5 gives a limit of 6553 and passes, while 6 gives 6552 and is refused. The maximum
        // must be at least 9, or the subtraction would wrap; both callers pass far more.
        if (value > (maximum - digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 + digit;
    }
    // "-0" is accepted as zero, "-5" is not.
    if (negative && value != 0) {
        return std::nullopt;
    }
    return value;
}

constexpr std::string_view productIdPrefix = "device1,";

// "0x" and four lower-case hexadecimal digits: the table's form of a product id.
std::string productIdCode(std::uint64_t productId) {
    constexpr std::string_view digits = "0123456789abcdef";
    std::string code = "0x0000";
    // Fills the digits from the right and stops before the "0x". 8206 leaves 14, 0, 0 and 2 in
    // turn, which gives "0x200e". Only four digits fit, so the caller limits the id to 16 bits.
    for (std::size_t i = code.size(); i > 2; --i) {
        code[i - 1] = digits[productId % 16];
        productId /= 16;
    }
    return code;
}

// Reads one length-prefixed part ("<byte count>:<bytes>") at the front of `rest` and removes it.
std::optional<std::string> takeLengthPrefixedPart(std::string_view& rest) {
    const auto colon = rest.find(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    constexpr auto largestLength = static_cast<std::uint64_t>(INT64_MAX);
    const auto length = parseDecimal(rest.substr(0, colon), true, largestLength);
    // The length has been parsed by now, so the prefix can go. On failure the rest stays partly
    // consumed, which does no harm because identity gives up at once.
    rest.remove_prefix(colon + 1);
    if (!length || *length > rest.size()) {
        return std::nullopt;
    }
    const auto byteCount = static_cast<std::size_t>(*length);
    // The length counts the bytes as stored, and the lossy decoding may change the size, so the
    // removal below goes by byteCount and not by the size of the part. Since the length decides,
    // "3:a|b" yields "a|b" although it contains the separator.
    std::string part = Text::decodingUtf8Lossy(rest.substr(0, byteCount));
    rest.remove_prefix(byteCount);
    return part;
}

}  // namespace

std::optional<std::string_view> airPodsModelName(std::optional<std::string_view> model,
                                                 std::optional<std::string_view> manufacturer) {
    if (!model) {
        return std::nullopt;
    }
    const std::string code = Text::folded(*model);
    if (manufacturer) {
        const std::string maker = Text::trimmed(*manufacturer);
        // Only a maker that is named and is not Apple rules the model out; with an absent or blank
        // one the code alone decides.
        if (!maker.empty() && !isAppleManufacturer(maker)) {
            return std::nullopt;
        }
    }
    // The size test asks for at least one character after the prefix. "device1,8194" becomes
    // "0x2002" and so "AirPods 1".
    if (code.size() > productIdPrefix.size() && code.starts_with(productIdPrefix)) {
        const auto productId = parseDecimal(std::string_view(code).substr(productIdPrefix.size()), false, UINT16_MAX);
        // A number that does not parse falls through to the plain lookup, where no row has such a
        // code. One that parses but is unknown ends here without a name.
        if (productId) {
            return modelNameForCode(productIdCode(*productId));
        }
    }
    return modelNameForCode(code);
}

bool isAppleManufacturer(std::string_view manufacturer) {
    // Ignores case but not surrounding spaces, so the caller trims first.
    const std::string lower = Text::lowercased(manufacturer);
    return lower == "apple" || lower == "apple inc" || lower == "apple inc.";
}

// Compares with the stored form exactly, without folding, so a localised name is not known.
bool isKnownModelName(std::string_view name) { return modelTable().names.contains(name); }

std::vector<std::string_view> modelNames() {
    std::vector<std::string_view> names;
    // Taken from the rows, not from the set of names, to keep the order of the table.
    for (const auto& row : modelRows) names.push_back(row.name);
    return names;
}

std::optional<Identity> identity(std::string_view uncachedKey) {
    if (!uncachedKey.starts_with(HeadphoneDevice::describedKeyPrefix)) {
        return std::nullopt;
    }
    std::string_view rest = uncachedKey.substr(HeadphoneDevice::describedKeyPrefix.size());
    auto manufacturer = takeLengthPrefixedPart(rest);
    if (!manufacturer || !rest.starts_with('|')) {
        return std::nullopt;
    }
    rest.remove_prefix(1);
    auto model = takeLengthPrefixedPart(rest);
    // The manufacturer may be empty but the model may not, and nothing may follow it: after the
    // prefix, "0:|5:A2031" gives an empty manufacturer and the model "A2031".
    if (!model || model->empty() || !rest.empty()) {
        return std::nullopt;
    }
    return Identity{std::move(*manufacturer), std::move(*model)};
}

std::vector<std::string> keys(const std::vector<ListeningRecord>& records) {
    std::set<std::string, std::less<>> distinct;
    ListeningRecord::DeviceKeys memo;
    for (const auto& record : records) {
        const auto key = memo.keyFor(record);
        // Records often share a device, so looking first avoids building an entry just to drop it.
        // The set also makes the result sorted.
        if (!distinct.contains(key)) {
            distinct.emplace(key);
        }
    }
    return {distinct.begin(), distinct.end()};
}

std::optional<ListeningRecord> latestRecord(std::string_view deviceKey, const std::vector<ListeningRecord>& records) {
    const ListeningRecord* latest = nullptr;
    ListeningRecord::DeviceKeys memo;
    for (const auto& record : records) {
        // The records may come in any order. Of two that end at the same moment the earlier in the
        // list stays, because the comparison is strict.
        if (memo.keyFor(record) == deviceKey && (latest == nullptr || record.end > latest->end)) {
            latest = &record;
        }
    }
    return latest ? std::optional(*latest) : std::nullopt;
}

std::optional<HeadphoneDevice> info(std::string_view deviceKey, const std::vector<ListeningRecord>& records) {
    const auto latest = latestRecord(deviceKey, records);
    // Only the latest record is asked: if it carries no device info the answer is none, even when
    // an older record of the same device has some.
    if (!latest || !latest->deviceInfo) {
        return std::nullopt;
    }
    return *latest->deviceInfo;
}

}  // namespace hushtally::DeviceCatalog
