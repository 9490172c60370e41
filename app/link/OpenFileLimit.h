#pragma once

#include <cstdint>

namespace hushtally::LocalHistoryLink {

// The soft limit of open files a process asks for: its hard limit, but at most `most`, and never
// less than the soft limit it has.
[[nodiscard]] std::uint64_t raisedOpenFileLimit(std::uint64_t soft, std::uint64_t hard, std::uint64_t most);

// Desktops start programs with a soft limit of 1,024 open files (for the sake of select(), which
// nothing in this program uses) under a far higher hard limit; the phone link's listener sizes its
// places from the soft one (see placesWithin). Raises it to at most 16,384, which is all the places
// need, makes the process's table of descriptors that large at once, and returns the limit then in
// force. It is the process's own state: call it once, at the program's start, before any thread runs.
std::uint64_t raiseOpenFileLimit();

}  // namespace hushtally::LocalHistoryLink
