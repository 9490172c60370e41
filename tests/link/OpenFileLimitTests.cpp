#include "link/OpenFileLimit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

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

}  // namespace
}  // namespace hushtally
