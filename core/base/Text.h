#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Text helpers with the platform rules that device keys and names depend on. All texts are UTF-8.
namespace hushtally::Text {

// True for the white-space-and-newline set: Unicode separators (Zs, Zl, Zp), U+0009 to U+000D and
// U+0085. Zero-width characters (U+200B, U+FEFF) are not white space.
bool isWhitespaceOrNewline(char32_t codePoint);

// Leading and trailing white space and newlines removed. Invalid UTF-8 bytes are kept as they are.
std::string trimmed(std::string_view text);

// Full Unicode lower-casing, independent of the user's locale, mapped code point by code point: a
// capital sigma always becomes σ, also at the end of a word, so that the same text folds the same
// way wherever it stands.
std::string lowercased(std::string_view text);

// Trimmed, then lower-cased: the folding used for device keys and model look-ups.
std::string folded(std::string_view text);

// The first `count` user-perceived characters of the text (extended grapheme clusters: a flag, an
// emoji with its skin tone or joined sequence, a letter with its combining marks, a Hangul syllable
// of jamo each count as one), or the whole text when it has no more. Never cuts a character; bytes
// that are not UTF-8 stay as they are and count one each.
std::string firstCharacters(std::string_view text, std::size_t count);

inline std::size_t utf8ByteCount(std::string_view text) { return text.size(); }

// Bytes read as UTF-8 with every ill-formed sequence replaced by U+FFFD (one per maximal ill-formed
// subpart), so a text cut inside a character still reads.
std::string decodingUtf8Lossy(std::string_view bytes);

bool isValidUtf8(std::string_view bytes);

// The shortest decimal text that reads back to the same double, with at least one digit after the
// point: 5 → "5.0", 5.25 → "5.25", -5 → "-5.0". Derived record ids embed this text of a date.
std::string secondsText(double seconds);

bool startsWith(std::string_view text, std::string_view prefix);

// The canonically composed (NFC) form. Keys are normalised with it wherever they are made or read, so
// canonically equivalent keys ("é" precomposed and "e" + U+0301, "Å" as U+212B and as U+00C5) become
// the same bytes, and byte comparison, ordering and hashing then agree with the platform's text
// equality. ASCII and already composed texts come back as they are, after one scan.
std::string canonical(std::string_view text);
bool isCanonical(std::string_view text);

// A map read from outside with every key in its composed form; of keys that become one, the one
// that came later in the map's order wins.
template <class Map>
Map withCanonicalKeys(Map map) {
    if (std::ranges::all_of(map, [](const auto& item) { return isCanonical(item.first); })) {
        return map;
    }
    Map result;
    for (auto& [key, value] : map) {
        result.insert_or_assign(canonical(key), std::move(value));
    }
    return result;
}

// The platform's standard text order: Unicode scalar values of the canonically composed (NFC) forms,
// so canonically equivalent texts compare equal ("é" precomposed and "e" + U+0301). Plain ASCII
// compares byte by byte.
std::strong_ordering compareCanonically(std::string_view a, std::string_view b);

}  // namespace hushtally::Text
