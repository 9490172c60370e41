/*
 * Works out which rows of a session list a page shows, and names the playback devices behind one
 * session.
 */
#include "pages/DeviceSessionPaging.h"

#include "stats/PlaybackDeviceNames.h"

#include <algorithm>

namespace hushtally {

SessionPaging SessionPaging::of(std::size_t sessionCount, std::size_t boundPage) {
    SessionPaging paging;
    // Rounds up: 21 sessions give (21 + 9) / 10 = 3 pages. No sessions still give one page, which
    // keeps the unsigned pageCount - 1 below from wrapping; a bound page of 7 then becomes page 2
    // with rows [20, 21).
    paging.pageCount = std::max<std::size_t>(1, (sessionCount + pageSize - 1) / pageSize);
    paging.page = std::min(paging.pageCount - 1, boundPage);
    paging.first = paging.page * pageSize;
    paging.end = std::min(sessionCount, paging.first + pageSize);
    return paging;
}

std::size_t correctedPage(std::size_t boundPage, std::size_t newPageCount) {
    return std::min(std::max<std::size_t>(newPageCount, 1) - 1, boundPage);
}

std::vector<std::string> sessionPlaybackNames(const ListeningSession& session, const PlaybackNameLookup& customName) {
    std::vector<std::string> names;
    if (!session.playbackSources) return names;
    for (const ListeningSession::PlaybackSource& source : *session.playbackSources) {
        std::optional<std::string> name;
        // Calling an empty std::function throws, so customName is tested before its use.
        if (const auto& key = source.key(); key && customName) name = customName(*key);
        if (!name) {
            name = DeviceHistoryAnalyzer::playbackDeviceName(
                source.productType ? std::optional<std::string_view>(*source.productType) : std::nullopt,
                source.sourceName ? std::optional<std::string_view>(*source.sourceName) : std::nullopt, true);
        }
        // Two sources that resolve to the same name are listed once, at the first one's place.
        if (name && std::ranges::find(names, *name) == names.end()) names.push_back(std::move(*name));
    }
    return names;
}

}  // namespace hushtally
