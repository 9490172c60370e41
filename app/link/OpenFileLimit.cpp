#include "link/OpenFileLimit.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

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

namespace {

// The system grows a process's table of descriptors as more are opened, each time to twice its size;
// in a process of several threads, a growth waits until every thread has left the old table, tens of
// milliseconds on a busy machine, and the thread that opened the descriptor (the window's, accepting
// a flood's connections) waits as long. A descriptor opened once at the top of the limit, and closed,
// grows the table to all of it at once, while nothing waits (a table never shrinks).
void growDescriptorTable(std::uint64_t limit) {
    if (limit < 2 || limit > std::numeric_limits<int>::max()) return;
    for (const int open : {STDERR_FILENO, STDOUT_FILENO, STDIN_FILENO}) {
        const int top = ::fcntl(open, F_DUPFD_CLOEXEC, static_cast<int>(limit - 1));
        if (top < 0) continue;
        ::close(top);
        return;
    }
}

}  // namespace

std::uint64_t raiseOpenFileLimit() {
    constexpr std::uint64_t most = 16384;
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
    const std::uint64_t wanted = raisedOpenFileLimit(asCount(limit.rlim_cur), asCount(limit.rlim_max), most);
    const rlimit raised{static_cast<rlim_t>(wanted), limit.rlim_max};
    const std::uint64_t inForce =
        wanted == asCount(limit.rlim_cur) || ::setrlimit(RLIMIT_NOFILE, &raised) == 0 ? wanted : asCount(limit.rlim_cur);
    growDescriptorTable(std::min(inForce, most));
    return inForce;
}

}  // namespace hushtally::LocalHistoryLink
