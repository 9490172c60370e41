#include "base/Text.h"

#include "base/CharacterBreaks.h"

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace hushtally::Text {
namespace {

struct DecodedCodePoint {
    UChar32 value;  // negative for an ill-formed sequence
    std::size_t next;
};

DecodedCodePoint decodeAt(std::string_view text, std::size_t index) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    auto position = static_cast<int32_t>(index);
    UChar32 codePoint = 0;
    U8_NEXT(bytes, position, static_cast<int32_t>(text.size()), codePoint);
    return {codePoint, static_cast<std::size_t>(position)};
}

// The end of the run of ASCII bytes from `index`; long texts are mostly such runs, read eight bytes at
// a time.
std::size_t endOfAscii(std::string_view text, std::size_t index) {
    constexpr std::uint64_t highBits = 0x8080808080808080;
    for (std::uint64_t word = 0; text.size() - index >= sizeof word; index += sizeof word) {
        std::memcpy(&word, text.data() + index, sizeof word);
        if ((word & highBits) != 0) break;
    }
    while (index < text.size() && static_cast<unsigned char>(text[index]) < 0x80) ++index;
    return index;
}

// Start of the code point that ends just before `end`, with its value.
DecodedCodePoint decodeBefore(std::string_view text, std::size_t end) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    auto position = static_cast<int32_t>(end);
    UChar32 codePoint = 0;
    U8_PREV(bytes, 0, position, codePoint);
    return {codePoint, static_cast<std::size_t>(position)};
}

void appendUtf8(std::string& out, UChar32 codePoint) {
    std::array<std::uint8_t, 4> buffer{};
    int32_t length = 0;
    U8_APPEND_UNSAFE(buffer.data(), length, codePoint);
    out.append(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(length));
}

void appendLowercased(std::string& out, UChar32 codePoint) {
    std::array<UChar, 2> source{};
    int32_t sourceLength = 0;
    U16_APPEND_UNSAFE(source.data(), sourceLength, codePoint);
    std::array<UChar, 8> lower{};
    UErrorCode status = U_ZERO_ERROR;
    // The root locale ("") gives the language-independent mapping; a single code point has no
    // context, which is what makes the mapping per code point.
    const int32_t lowerLength =
        u_strToLower(lower.data(), static_cast<int32_t>(lower.size()), source.data(), sourceLength, "", &status);
    if (U_FAILURE(status)) {
        appendUtf8(out, codePoint);
        return;
    }
    for (int32_t i = 0; i < lowerLength;) {
        UChar32 mapped = 0;
        U16_NEXT(lower.data(), i, lowerLength, mapped);
        appendUtf8(out, mapped);
    }
}

bool isAscii(std::string_view text) {
    return std::ranges::all_of(text, [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

// The NFC form; ill-formed sequences pass through unchanged. Falls back to the text itself if ICU
// cannot normalise (it only fails without its data), which still gives a total order.
std::string composed(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) {
        return std::string(text);
    }
    std::string result;
    icu::StringByteSink<std::string> sink(&result, static_cast<int32_t>(text.size()));
    nfc->normalizeUTF8(0, icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), sink, nullptr, status);
    return U_SUCCESS(status) ? result : std::string(text);
}

}  // namespace

bool isWhitespaceOrNewline(char32_t codePoint) {
    if (codePoint >= 0x09 && codePoint <= 0x0D) {
        return true;
    }
    if (codePoint == 0x20 || codePoint == 0x85) {
        return true;
    }
    if (codePoint < 0x80) {
        return false;
    }
    const auto category = u_charType(static_cast<UChar32>(codePoint));
    return category == U_SPACE_SEPARATOR || category == U_LINE_SEPARATOR || category == U_PARAGRAPH_SEPARATOR;
}

std::string trimmed(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const auto decoded = decodeAt(text, begin);
        if (decoded.value < 0 || !isWhitespaceOrNewline(static_cast<char32_t>(decoded.value))) {
            break;
        }
        begin = decoded.next;
    }
    std::size_t end = text.size();
    while (end > begin) {
        const auto decoded = decodeBefore(text, end);
        if (decoded.value < 0 || !isWhitespaceOrNewline(static_cast<char32_t>(decoded.value))) {
            break;
        }
        end = decoded.next;
    }
    return std::string(text.substr(begin, end - begin));
}

std::string lowercased(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t index = 0;
    while (index < text.size()) {
        const auto byte = static_cast<unsigned char>(text[index]);
        if (byte < 0x80) {
            out.push_back(static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte));
            ++index;
            continue;
        }
        const auto decoded = decodeAt(text, index);
        if (decoded.value < 0) {
            out.append(text.substr(index, decoded.next - index));
        } else {
            appendLowercased(out, decoded.value);
        }
        index = decoded.next;
    }
    return out;
}

std::string folded(std::string_view text) { return lowercased(trimmed(text)); }

std::string firstCharacters(std::string_view text, std::size_t count) {
    // Every character takes at least one byte.
    if (text.size() <= count) return std::string(text);
    icu::BreakIterator* breaks = characterBreaks();
    std::size_t end = 0;
    if (breaks == nullptr) {
        // Without break data each code point counts as a character.
        for (std::size_t i = 0; i < count && end < text.size(); ++i) end = decodeAt(text, end).next;
        return std::string(text.substr(0, end));
    }
    // Over the UTF-8 bytes themselves, so that the boundaries are byte offsets into the text.
    UErrorCode status = U_ZERO_ERROR;
    UText* bytes = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    breaks->setText(bytes, status);
    if (U_SUCCESS(status)) {
        breaks->first();
        for (std::size_t i = 0; i < count; ++i) {
            const int32_t next = breaks->next();
            if (next == icu::BreakIterator::DONE) {
                end = text.size();
                break;
            }
            end = static_cast<std::size_t>(next);
        }
    }
    // The iterator works on its own shallow copy of `bytes`; every user gives it a text first.
    utext_close(bytes);
    return std::string(text.substr(0, end));
}

std::string decodingUtf8Lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t index = 0;
    while (index < bytes.size()) {
        const auto decoded = decodeAt(bytes, index);
        if (decoded.value < 0) {
            out.append("\xEF\xBF\xBD");
        } else {
            out.append(bytes.substr(index, decoded.next - index));
        }
        index = decoded.next;
    }
    return out;
}

bool isValidUtf8(std::string_view bytes) {
    for (std::size_t index = endOfAscii(bytes, 0); index < bytes.size(); index = endOfAscii(bytes, index)) {
        const auto decoded = decodeAt(bytes, index);
        if (decoded.value < 0) {
            return false;
        }
        index = decoded.next;
    }
    return true;
}

std::string secondsText(double seconds) {
    if (std::isnan(seconds)) {
        return "nan";
    }
    if (std::isinf(seconds)) {
        return seconds < 0 ? "-inf" : "inf";
    }
    // Decimal notation in the range where the platform writes it; exponent form outside it, as the
    // platform's own number description does ("1e-05", "1e+16").
    const double magnitude = std::fabs(seconds);
    const bool exponential = magnitude != 0 && (magnitude < 1e-4 || magnitude >= 9007199254740992.0);
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), seconds,
                                      exponential ? std::chars_format::scientific : std::chars_format::fixed);
    std::string text(buffer.data(), result.ptr);
    if (!exponential && text.find('.') == std::string::npos) {
        text += ".0";
    }
    return text;
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.starts_with(prefix); }

bool isCanonical(std::string_view text) {
    if (isAscii(text)) {
        return true;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) {
        return true;
    }
    const bool normalized =
        nfc->isNormalizedUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), status);
    return U_SUCCESS(status) && normalized;
}

std::string canonical(std::string_view text) { return isCanonical(text) ? std::string(text) : composed(text); }

std::strong_ordering compareCanonically(std::string_view a, std::string_view b) {
    // UTF-8 byte order is code-point order, and ASCII is always composed.
    if (isAscii(a) && isAscii(b)) {
        return a <=> b;
    }
    return composed(a) <=> composed(b);
}

}  // namespace hushtally::Text
