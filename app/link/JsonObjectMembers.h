#pragma once

#include "base/Json.h"

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace hushtally::Json {

// The top-level members of a JSON object as spans of the text, without building any tree: each value
// is then decoded on its own, large arrays element by element. The spans' structure (strings,
// brackets, separators) is checked here; their content is checked by whoever decodes them, so every
// member must be decoded or validated (validateIgnored) for the document's verdict to be complete.
struct ObjectMember {
    std::string key;
    std::string_view value;
};

std::expected<std::vector<ObjectMember>, JsonError> objectMembers(std::string_view text);

// The last member under `key` (the reader keeps the last of duplicate keys), or none.
const ObjectMember* findMember(const std::vector<ObjectMember>& members, std::string_view key);

// Checks that a member nobody decodes is valid JSON; arrays element by element.
std::expected<void, JsonError> validateIgnored(std::string_view value);

// An error from decoding a member's text on its own, placed at that member's key.
JsonError atMember(JsonError error, std::string_view key);

}  // namespace hushtally::Json
