/*
 * Turns bytes into Base64 text and back, three bytes to four characters, through a 24-bit group.
 * Encoding indexes the alphabet with six bits at a time; decoding looks characters up in a reverse
 * table built from that same alphabet at compile time, so the two directions cannot disagree.
 */
#include "base/Base64.h"

#include <array>

namespace hushtally::Base64 {
namespace {

constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Maps a character's byte value to its place in the alphabet. Entries start at -1 because 0 is a
// real value, that of 'A'.
constexpr std::array<int, 256> makeReverse() {
    std::array<int, 256> table{};
    for (auto& entry : table) {
        entry = -1;
    }
    for (std::size_t i = 0; i < alphabet.size(); ++i) {
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<int>(i);
    }
    return table;
}

constexpr auto reverse = makeReverse();

}  // namespace

std::string encoded(const Bytes& bytes) {
    std::string out;
    // Rounds up to whole groups, so the padded tail appended below fits without reallocating: 4
    // bytes reserve 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    // Whole groups are written in place: a photo is megabytes, and appending one character at a time
    // costs several times as much.
    out.resize(bytes.size() / 3 * 4);
    char* at = out.data();
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        at[0] = alphabet[(group >> 18) & 63];
        at[1] = alphabet[(group >> 12) & 63];
        at[2] = alphabet[(group >> 6) & 63];
        at[3] = alphabet[group & 63];
        at += 4;
    }
    const std::size_t rest = bytes.size() - i;
    // One byte fills two characters, the second with four zero bits at its end: 0x4D gives 19 and
    // 16, "TQ==".
    if (rest == 1) {
        const std::uint32_t group = bytes[i] << 16;
        out.push_back(alphabet[(group >> 18) & 63]);
        out.push_back(alphabet[(group >> 12) & 63]);
        out.append("==");
    } else if (rest == 2) {
        const std::uint32_t group = (bytes[i] << 16) | (bytes[i + 1] << 8);
        out.push_back(alphabet[(group >> 18) & 63]);
        out.push_back(alphabet[(group >> 12) & 63]);
        out.push_back(alphabet[(group >> 6) & 63]);
        out.push_back('=');
    }
    return out;
}

std::optional<Bytes> decoded(std::string_view text) {
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    // Empty text passes through to an empty result, not nullopt.
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=') {
        padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
    }
    Bytes out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const std::size_t padded = last ? padding : 0;
        std::uint32_t group = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            const char c = text[i + j];
            int value = 0;
            // Padding adds zero bits, keeping the group 24 bits wide.
            if (j >= 4 - padded) {
                if (c != '=') {
                    return std::nullopt;
                }
            } else {
                // The '=' sign has no table entry, so one outside the final padding is refused
                // here. The cast keeps characters above 127 from becoming negative indexes.
                value = reverse[static_cast<unsigned char>(c)];
                if (value < 0) {
                    return std::nullopt;
                }
            }
            group = (group << 6) | static_cast<std::uint32_t>(value);
        }
        out.push_back(static_cast<std::uint8_t>(group >> 16));
        if (padded < 2) {
            out.push_back(static_cast<std::uint8_t>(group >> 8));
        }
        if (padded < 1) {
            out.push_back(static_cast<std::uint8_t>(group));
        }
    }
    return out;
}

}  // namespace hushtally::Base64
