#pragma once

#include "sync/CloudRecord.h"

#include <expected>
#include <span>
#include <string>

namespace hushtally::CloudFieldCoding {

using Fields = CloudFields;

// A record's fields as one byte string: every value keeps its kind and exact bits (doubles and
// dates as their IEEE 754 bits, texts and assets as raw bytes), so nothing is rounded or converted
// on the way through a database. Same fields, same bytes.
Bytes encoded(const Fields& fields);
// Bounded by the input: a damaged byte string gives a description of the damage, never a crash.
std::expected<Fields, std::string> decoded(std::span<const std::uint8_t> bytes);

}  // namespace hushtally::CloudFieldCoding
