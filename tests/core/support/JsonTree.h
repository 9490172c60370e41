#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace hushtally {

// Tests spoil stored files as trees (a key removed, a wrong type put in). nlohmann's ordered tree
// keeps the members in the order the coders wrote them; the code under test never sees it.
using JsonTree = nlohmann::ordered_json;

// What the previous writer (nlohmann's dump of the tree the coders built, members in the order they
// were written) gives for the value a text holds: the text's tree dumped again.
inline std::string previousWriterText(std::string_view text) {
    return JsonTree::parse(text).dump(-1, ' ', false, JsonTree::error_handler_t::replace);
}

}  // namespace hushtally
