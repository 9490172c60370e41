/*
 * Reduces headphone names to comparison keys with ICU. The artwork key passes through a chain of
 * foldings, each working on the result of the one before, while the product key is only
 * lower-cased. Both end in the same filter, which has to come last because it discards characters
 * that earlier steps still need, such as "+". Lengths are narrowed to 32 bits, so a text must fit
 * that range.
 */
#include "models/NameFolding.h"

#include "base/CharacterBreaks.h"
#include "base/Text.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>

namespace hushtally::NameFolding {
namespace {

bool isLetterOrNumber(UChar32 codePoint) {
    return u_hasBinaryProperty(codePoint, UCHAR_ALPHABETIC) ||
           u_getIntPropertyValue(codePoint, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool isAscii(const icu::UnicodeString& text) {
    for (int32_t i = 0; i < text.length(); ++i) {
        if (text.charAt(i) >= 0x80) return false;
    }
    return true;
}

// Keeps the user-perceived characters whose first code point is alphabetic or numeric, whole.
std::string keepingLettersAndNumbers(const icu::UnicodeString& text) {
    std::string kept;
    // A shortcut that avoids the break iterator for plain names; the narrowing to `char` below is
    // lossless because the units are under 0x80.
    if (isAscii(text)) {
        // Every ASCII character stands alone (CR LF is one character, but neither part is kept).
        for (int32_t i = 0; i < text.length(); ++i) {
            const UChar unit = text.charAt(i);
            if (isLetterOrNumber(unit)) kept += static_cast<char>(unit);
        }
        return kept;
    }
    icu::UnicodeString result;
    icu::BreakIterator* breaks = characterBreaks();
    if (breaks == nullptr) {
        // Without break data each code point counts as a character.
        for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
            if (isLetterOrNumber(text.char32At(i))) result.append(text.char32At(i));
        }
    } else {
        // The iterator may still hold an earlier text, so it is pointed at this one before use.
        breaks->setText(text);
        int32_t start = breaks->first();
        // `start` trails `end` by one character, so the two enclose exactly one. An "e" followed
        // by a combining accent is one such span: its first code point is a letter, so the accent
        // is kept with it.
        for (int32_t end = breaks->next(); end != icu::BreakIterator::DONE; start = end, end = breaks->next()) {
            if (isLetterOrNumber(text.char32At(start))) result.append(text, start, end - start);
        }
    }
    result.toUTF8String(kept);
    return kept;
}

icu::UnicodeString fromUtf8(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

// Full-width and half-width forms replaced by their ordinary forms; other compatibility mappings
// (circled digits, ligatures, superscripts) are left alone.
icu::UnicodeString widthFolded(const icu::UnicodeString& text, const icu::Normalizer2& compatibility) {
    icu::UnicodeString folded;
    // Steps by code point, not by unit, so that a surrogate pair is never split.
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        const UChar32 codePoint = text.char32At(i);
        const auto type = u_getIntPropertyValue(codePoint, UCHAR_DECOMPOSITION_TYPE);
        icu::UnicodeString mapping;
        // Full-width "Ａ" becomes "A". The half-width voiced sound mark becomes a combining mark,
        // which the later mark removal then drops; this is why width folding comes first.
        if ((type == U_DT_WIDE || type == U_DT_NARROW) && compatibility.getRawDecomposition(codePoint, mapping)) {
            folded.append(mapping);
        } else {
            folded.append(codePoint);
        }
    }
    return folded;
}

icu::UnicodeString withoutNonSpacingMarks(const icu::UnicodeString& decomposed) {
    icu::UnicodeString kept;
    for (int32_t i = 0; i < decomposed.length(); i = decomposed.moveIndex32(i, 1)) {
        const UChar32 codePoint = decomposed.char32At(i);
        if (u_charType(codePoint) != U_NON_SPACING_MARK) kept.append(codePoint);
    }
    return kept;
}

}  // namespace

std::string artworkKey(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    icu::UnicodeString folded = fromUtf8(text);
    // If a normaliser could not be obtained its pointer must not be used; the key is then built
    // from case folding and the filter alone.
    if (U_SUCCESS(status)) folded = widthFolded(folded, *nfkc);
    folded.foldCase(U_FOLD_CASE_DEFAULT);
    if (U_SUCCESS(status)) {
        // Decomposing splits "é" into "e" and an accent, so that the accent can be dropped by
        // itself. Composing afterwards rejoins what was split but not dropped, such as Korean
        // syllables. If a step fails, `folded` keeps its case-folded value.
        const icu::UnicodeString decomposed = nfd->normalize(folded, status);
        icu::UnicodeString composed;
        if (U_SUCCESS(status)) composed = nfc->normalize(withoutNonSpacingMarks(decomposed), status);
        if (U_SUCCESS(status)) folded = composed;
    }
    // Has to precede the filter, which would drop the sign: "Buds+" gives "budsplus" instead of
    // "buds". A full-width "＋" is already an ordinary one by now.
    folded.findAndReplace(icu::UnicodeString(u"+"), icu::UnicodeString(u"plus"));
    return keepingLettersAndNumbers(folded);
}

bool beginsWithNumber(std::string_view text) {
    // `U8_NEXT` reads a byte before it checks the length, so an empty text must not reach it.
    if (text.empty()) return false;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    int32_t position = 0;
    UChar32 codePoint = 0;
    U8_NEXT(bytes, position, static_cast<int32_t>(text.size()), codePoint);
    // Ill-formed UTF-8 yields a negative code point and counts as no number.
    return codePoint >= 0 && u_getIntPropertyValue(codePoint, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

// "AirPods Pro 3" gives "airpodspro3". Accents and full-width letters survive here, unlike in the
// artwork key.
std::string productKey(std::string_view text) { return keepingLettersAndNumbers(fromUtf8(Text::lowercased(text))); }

}  // namespace hushtally::NameFolding
