#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace hushtally::fixtures {

using namespace std::string_view_literals;

// Every prefix near the start, where the structure is, then evenly spread cut points.
inline std::vector<std::string> truncations(const std::string& text, std::size_t count) {
    std::vector<std::string> cut;
    const std::size_t stride = std::max<std::size_t>(1, text.size() / count);
    for (std::size_t length = 0; length < text.size(); length += length < 200 ? 1 : stride) {
        cut.push_back(text.substr(0, length));
    }
    return cut;
}

// Byte replacements, deletions and insertions, one to three per input, biased towards the bytes
// that change the JSON structure or a number.
inline std::vector<std::string> mutations(const std::string& text, std::size_t count, std::uint32_t seed) {
    static constexpr auto telling = "{}[],:\"\\-+.0123456789eEnull truefalse\x00\x7f\xc3\xff"sv;
    std::mt19937 random(seed);
    std::vector<std::string> mutated;
    mutated.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::string copy = text;
        const std::size_t edits = 1 + random() % 3;
        for (std::size_t edit = 0; edit < edits && !copy.empty(); ++edit) {
            const std::size_t at = random() % copy.size();
            const char byte = random() % 4 == 0 ? static_cast<char>(random() % 256)
                                                : telling[random() % telling.size()];
            switch (random() % 3) {
                case 0: copy[at] = byte; break;
                case 1: copy.erase(at, 1); break;
                default: copy.insert(at, 1, byte); break;
            }
        }
        mutated.push_back(std::move(copy));
    }
    return mutated;
}

}  // namespace hushtally::fixtures
