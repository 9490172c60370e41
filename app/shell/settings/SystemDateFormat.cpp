/*
 * Formats a date with ICU, giving an empty string when ICU can make no formatter.
 */
#include "shell/settings/SystemDateFormat.h"

#include <unicode/datefmt.h>
#include <unicode/unistr.h>

#include <memory>

namespace hushtally {

QString systemAbbreviatedDateTime(Date date) {
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, icu::DateFormat::kShort, icu::Locale::getDefault()));
    if (!format) return {};
    icu::UnicodeString text;
    // ICU counts in milliseconds: 90 seconds become 90000.0.
    format->format(date.unixSeconds() * 1000.0, text);
    // The length is passed because the buffer need not end in a null.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

}  // namespace hushtally
