#pragma once

#include <string>
#include <string_view>

// The two ways headphone names are reduced to keys. They are kept apart on purpose: artwork keys must
// match many spellings of one product (accents, full-width forms, "+" against "plus"), while product
// keys recognise AirPods models exactly as their names are written. Neither depends on the process
// locale.
namespace hushtally::NameFolding {

// The folded key of the artwork code and of the picker's search: full case folding ("ß" → "ss"),
// full-width and half-width forms to their ordinary forms (only those: "①" stays), diacritics and
// other non-spacing marks removed (voiced kana lose their mark as well), "+" → "plus", then only the
// user-perceived characters whose first code point is alphabetic or numeric. An empty or
// all-punctuation text gives the empty key.
std::string artworkKey(std::string_view text);

// The key that AirPods models are recognised by: lower-cased code point by code point, then only the
// user-perceived characters whose first code point is alphabetic or numeric. Chinese characters stay;
// full-width brackets and spaces go.
std::string productKey(std::string_view text);

// True when the text's first code point has a numeric value (digits and numerals of any script).
bool beginsWithNumber(std::string_view text);

}  // namespace hushtally::NameFolding
