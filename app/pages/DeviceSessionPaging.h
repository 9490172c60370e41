#pragma once

#include "sessions/ListeningSession.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace hushtally {

// The session list's pages: ten sessions a page, at least one page; a bound page past the last is
// shown as the last.
struct SessionPaging {
    static constexpr std::size_t pageSize = 10;

    std::size_t pageCount = 1;
    std::size_t page = 0;   // the clamped page shown
    std::size_t first = 0;  // the rows shown: [first, end)
    std::size_t end = 0;

    static SessionPaging of(std::size_t sessionCount, std::size_t boundPage);
    bool hasPrevious() const { return page > 0; }
    bool hasNext() const { return page + 1 < pageCount; }

    friend bool operator==(const SessionPaging&, const SessionPaging&) = default;
};

// The binding's correction when the page count changes: pulled back to the last page, never forward.
std::size_t correctedPage(std::size_t boundPage, std::size_t newPageCount);

// A custom name for a playback-device key, or none.
using PlaybackNameLookup = std::function<std::optional<std::string>(const std::string& key)>;

// The names of a session's playback devices in source order, each once: the user's name for the
// source's key, else the device's own name; a source that names no device gives nothing.
std::vector<std::string> sessionPlaybackNames(const ListeningSession& session, const PlaybackNameLookup& customName);

}  // namespace hushtally
