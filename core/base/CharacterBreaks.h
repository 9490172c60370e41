#pragma once

#include <unicode/brkiter.h>
#include <unicode/locid.h>

#include <memory>

namespace hushtally {

// The root locale's character-break iterator, one per thread (making one is far dearer than any use
// of it): it finds user-perceived characters (extended grapheme clusters). Absent only when ICU lacks
// its break data.
inline icu::BreakIterator* characterBreaks() {
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return iterator.get();
}

}  // namespace hushtally
