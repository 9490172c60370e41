/*
 * Feeds a flood detector scripted connection counts with made-up times and checks the moment it
 * reports the flood as gone. Time is passed in with each count, so nothing waits and the results
 * are exact. Each case gets a fresh detector, and its answer is read once, after the last step.
 */
#include "link/FloodGone.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace hushtally {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

// Floods are at least 64 connections; once gone, what is left has stayed low for a second.
TEST(FloodGone, TheMemoryGoesBackOnceWhatAFloodLeftStayedLowWhateverFewConnectionsStay) {
    struct Step {
        // A step without a count goes to `trimmed`, which takes no time, so its `at` only helps
        // the reader.
        std::optional<std::size_t> held;  // none: the memory went back, with as many held as last told
        milliseconds at;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        // The first low count plus one second. A peak of 2000 makes 250 the highest low count, so
        // 250 at 3000 ms gives 4000 ms, while 251 gives none. A rise to 400 restarts the wait: low
        // again at 3600 ms gives 4600 ms.
        std::optional<milliseconds> goneAt;
    };
    const Case cases[] = {
        {"the phone's own tries are no flood", {{1, 0ms}, {0, 10ms}, {2, 20ms}, {0, 30ms}}, std::nullopt},
        {"a flood that goes on, churning", {{2000, 0ms}, {1900, 500ms}, {2000, 900ms}}, std::nullopt},
        {"a flood gone whole", {{2000, 0ms}, {0, 3000ms}}, 4000ms},
        {"one idle connection left of it", {{2000, 0ms}, {1, 3000ms}}, 4000ms},
        {"an eighth of its most left", {{2000, 0ms}, {250, 3000ms}}, 4000ms},
        {"more than an eighth left", {{2000, 0ms}, {251, 3000ms}}, std::nullopt},
        {"falling in steps: from the first low", {{2000, 0ms}, {200, 3000ms}, {10, 3500ms}}, 4000ms},
        {"back meanwhile: from when it fell again", {{2000, 0ms}, {1, 3000ms}, {400, 3500ms}, {1, 3600ms}}, 4600ms},
        {"the least flood", {{64, 0ms}, {0, 100ms}}, 1100ms},
        {"a connection that stays after the memory went back is no new flood",
         {{2000, 0ms}, {1, 3000ms}, {std::nullopt, 4000ms}, {1, 5000ms}, {0, 6000ms}, {1, 6100ms}}, std::nullopt},
        {"a flood that stays after the memory went back, at a share of its most",
         {{2000, 0ms}, {200, 3000ms}, {std::nullopt, 4000ms}, {210, 5000ms}}, std::nullopt},
        {"a new flood after the memory went back", {{2000, 0ms}, {1, 3000ms}, {std::nullopt, 4000ms}, {100, 5000ms}, {0, 6000ms}},
         7000ms},
    };
    for (const auto& c : cases) {
        LocalHistoryLink::FloodGone gone(64, 1s);
        // Kept across steps so that a trim can repeat the last count told.
        std::size_t held = 0;
        for (const Step& step : c.steps) {
            if (step.held) {
                held = *step.held;
                gone.held(held, step.at);
            } else {
                gone.trimmed(held);
            }
        }
        EXPECT_EQ(gone.goneAt(), c.goneAt) << c.what;
    }
}

}  // namespace
}  // namespace hushtally
