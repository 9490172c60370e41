/*
 * Turns 128-bit identifiers into text and back, and makes random ones. Parsing walks the 36
 * characters and packs each pair of hexadecimal digits into a byte; writing does the reverse and
 * puts the hyphens at the same places, so a parsed text comes back the same except in upper case.
 * Random bytes pass through one function that stamps the version before an identifier is built
 * from them.
 */
#include "base/Uuid.h"

namespace hushtally {
namespace {

constexpr std::string_view hexDigits = "0123456789ABCDEF";
constexpr std::array<std::size_t, 4> hyphenPositions{8, 13, 18, 23};

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    // No digit has a negative value, so the caller can test for failure with a single comparison.
    return -1;
}

bool isHyphenPosition(std::size_t index) {
    for (const auto position : hyphenPositions) {
        if (position == index) {
            return true;
        }
    }
    return false;
}

}  // namespace

UUID UUID::random() {
    std::random_device device;
    Bytes bytes{};
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        // Each 32-bit word fills four bytes, lowest first, so four draws make the 16 bytes.
        const auto word = device();
        for (std::size_t j = 0; j < 4; ++j) {
            bytes[i + j] = static_cast<std::uint8_t>(word >> (8 * j));
        }
    }
    return versioned4(bytes);
}

UUID UUID::versioned4(Bytes bytes) {
    // Keeps the random low bits and fixes the rest: 0xFF becomes 0x4F here and 0xBF on the next
    // line, leaving 122 random bits.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    return UUID(bytes);
}

std::optional<UUID> UUID::parse(std::string_view text) {
    if (text.size() != 36) {
        return std::nullopt;
    }
    Bytes bytes{};
    std::size_t nibble = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isHyphenPosition(i)) {
            if (text[i] != '-') {
                return std::nullopt;
            }
            continue;
        }
        const int value = hexValue(text[i]);
        if (value < 0) {
            return std::nullopt;
        }
        auto& byte = bytes[nibble / 2];
        // The even digit assigns the high half and the odd one joins it: "3F" gives 0x30, then
        // 0x3F. The version is not checked.
        byte = static_cast<std::uint8_t>(nibble % 2 == 0 ? value << 4 : byte | value);
        ++nibble;
    }
    return UUID(bytes);
}

std::string UUID::uuidString() const {
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        // Hyphens before bytes 4, 6, 8 and 10 land at text positions 8, 13, 18 and 23, where
        // parsing expects them.
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text.push_back('-');
        }
        text.push_back(hexDigits[bytes_[i] >> 4]);
        text.push_back(hexDigits[bytes_[i] & 0x0F]);
    }
    return text;
}

}  // namespace hushtally
