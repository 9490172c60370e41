#pragma once

#include <nlohmann/json.hpp>

namespace hushtally {

// Tests spoil stored files as trees (a key removed, a wrong type put in). nlohmann's ordered tree
// keeps the members in the order the coders wrote them; the code under test never sees it.
using JsonTree = nlohmann::ordered_json;

}  // namespace hushtally
