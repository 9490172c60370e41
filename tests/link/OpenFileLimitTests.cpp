#include "link/OpenFileLimit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <limits>
#include <string>

namespace hushtally {
namespace {

TEST(OpenFileLimit, TheSoftLimitRisesToTheHardOneWithinACapAndNeverFalls) {
    constexpr auto unlimited = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        std::uint64_t soft, hard, most, raised;
    };
    const Case cases[] = {
        {1024, 524288, 16384, 16384},
        {1024, 20000, 16384, 16384},
        {1024, 4096, 16384, 4096},
        {1024, 1024, 16384, 1024},
        {1024, unlimited, 16384, 16384},
        {65536, 524288, 16384, 65536},  // already higher: kept
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LocalHistoryLink::raisedOpenFileLimit(c.soft, c.hard, c.most), c.raised) << c.soft << " " << c.hard;
    }
}

// How many descriptors the process's table holds now.
std::uint64_t descriptorTableSize() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("FDSize:")) return std::stoull(line.substr(7));
    }
    return 0;
}

// Grown to the limit at once, at the program's start: grown later, a doubling of the table makes the
// thread that opens a descriptor (the window's, accepting a flood's connections) wait until every
// other thread has left the old table.
TEST(OpenFileLimit, RaisingItGrowsTheTableOfDescriptorsToItAtOnce) {
    const std::uint64_t limit = LocalHistoryLink::raiseOpenFileLimit();
    EXPECT_GE(descriptorTableSize(), std::min<std::uint64_t>(limit, 16384));
}

}  // namespace
}  // namespace hushtally
