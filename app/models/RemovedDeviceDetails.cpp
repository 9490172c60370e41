#include "models/RemovedDeviceDetails.h"

#include "base/Text.h"
#include "records/ListeningRecord.h"

#include <array>
#include <cstdint>

namespace hushtally {
namespace {

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// An unsigned 32-bit number in base 16 as a standard integer parse reads it: one optional sign ("-"
// only for zero, which is no negative number), then at least one hexadecimal digit and nothing else.
// No white space is skipped, no "0x" is taken and nothing wraps.
bool isHex32(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return false;
    std::uint64_t value = 0;
    for (const char c : text) {
        const int digit = hexDigitValue(c);
        if (digit < 0) return false;
        value = value * 16 + static_cast<std::uint64_t>(digit);
        if (value > UINT32_MAX) return false;
    }
    return !negative || value == 0;
}

// "0x" in either case followed by a 32-bit hexadecimal number.
bool isModelCode(std::string_view text) {
    return text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') && isHex32(text.substr(2));
}

constexpr std::array<std::string_view, 3> deviceKeyPrefixes{"hkdevice:", "mac-output:", "hushtally-headphone:"};

}  // namespace

std::optional<std::string> RemovedDeviceDetails::normalizedModelCode(std::optional<std::string_view> code) {
    if (!code || !isModelCode(*code)) return std::nullopt;
    return std::string(*code);
}

std::optional<std::string> RemovedDeviceDetails::normalizedName(std::optional<std::string_view> name) {
    if (!name) return std::nullopt;
    std::string trimmed = Text::trimmed(*name);
    if (trimmed.empty() || trimmed == ListeningRecord::unknownDeviceKey || isModelCode(trimmed)) return std::nullopt;
    const std::string lower = Text::lowercased(trimmed);
    for (const auto prefix : deviceKeyPrefixes) {
        if (lower.starts_with(prefix)) return std::nullopt;
    }
    return trimmed;
}

namespace Json {

Value Coder<RemovedDeviceDetails>::encode(const RemovedDeviceDetails& details, const CodingPath& path) {
    return ObjectWriter(path).field("name", details.name).optional("modelCode", details.modelCode).take();
}

RemovedDeviceDetails Coder<RemovedDeviceDetails>::decode(const Reader& reader) {
    return RemovedDeviceDetails{reader.required<std::string>("name"), reader.optional<std::string>("modelCode")};
}

}  // namespace Json
}  // namespace hushtally
