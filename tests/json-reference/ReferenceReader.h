#pragma once

#include <string>
#include <string_view>

// The JSON engine as it was before simdjson (nlohmann's reader and writer under the same coders),
// built into a namespace of its own, so that the tests can hold today's reader against it. Only
// standard types cross this header.
namespace json_reference {

struct Outcome {
    bool decoded = false;
    // Decoded: the value written again by the previous writer. Refused: the error.
    std::string text;
    int errorKind = 0;
    std::string codingPath;
};

enum class Format {
    history,      // a top-level array of listening records
    wearEdits,    // a top-level array of wear edits
    syncJournal,  // the settings journal
};

Outcome decode(Format format, std::string_view text);

}  // namespace json_reference
