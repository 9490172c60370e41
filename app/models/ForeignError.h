#pragma once

#include <string>

namespace hushtally {

// A failure of one layer (the headphone store, a file) that another passes on without knowing its
// kinds: where it came from, its number there and a plain description for the log.
struct ForeignError {
    std::string domain;
    int code = 0;
    std::string description;

    friend bool operator==(const ForeignError&, const ForeignError&) = default;
};

}  // namespace hushtally
