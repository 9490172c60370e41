#include "link/OpenFileLimit.h"

#include <sys/resource.h>

#include <algorithm>
#include <limits>

namespace hushtally::LocalHistoryLink {
namespace {

std::uint64_t asCount(rlim_t limit) {
    return limit == RLIM_INFINITY ? std::numeric_limits<std::uint64_t>::max() : static_cast<std::uint64_t>(limit);
}

}  // namespace

std::uint64_t raisedOpenFileLimit(std::uint64_t soft, std::uint64_t hard, std::uint64_t most) {
    return std::max(soft, std::min(hard, most));
}

std::uint64_t raiseOpenFileLimit() {
    constexpr std::uint64_t most = 16384;
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
    const std::uint64_t wanted = raisedOpenFileLimit(asCount(limit.rlim_cur), asCount(limit.rlim_max), most);
    if (wanted == asCount(limit.rlim_cur)) return wanted;
    const rlimit raised{static_cast<rlim_t>(wanted), limit.rlim_max};
    return ::setrlimit(RLIMIT_NOFILE, &raised) == 0 ? wanted : asCount(limit.rlim_cur);
}

}  // namespace hushtally::LocalHistoryLink
