// The shipped wear timeline against the plain one it replaced (kept under tests/core/reference): the
// same records field for field over random histories with many overlapping edits of both kinds.
#include "wear/WearTimeline.h"

#include "core/reference/RandomHistories.h"
#include "core/reference/ReferenceWearTimeline.h"

#include <gtest/gtest.h>

#include <vector>

namespace hushtally {
namespace {

using fixtures::RandomHistory;

// Ten seeds, four shapes and two cut-offs make 80 comparisons.
TEST(WearTimelineDifferential, MatchesTheReferenceUnderManyEdits) {
    // Span and grid are in seconds. The last shape packs 500 records and 300 edits into one hour,
    // the third spreads 2000 over two days.
    const struct {
        std::size_t records;
        std::size_t secondary;
        std::size_t edits;
        double span;
        double grid;
    } shapes[] = {
        {30, 0, 10, 3600, 60},
        {300, 300, 200, 6 * 3600, 30},
        {2000, 500, 400, 2 * 86400, 10},
        {500, 0, 300, 3600, 1},
    };
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        for (const auto& shape : shapes) {
            // A fresh generator for each shape makes a history depend on the seed and the shape
            // alone. The draws below share it, so changing their order changes the histories.
            RandomHistory random(seed);
            const auto main = random.records(shape.records, shape.span, shape.grid);
            const auto secondary = random.records(shape.secondary, shape.span, shape.grid);
            const auto edits = random.edits(shape.edits, shape.span, shape.grid);
            // The distant future cuts nothing off; the second cut-off is drawn at random.
            const Date throughs[] = {Date::distantFuture(),
                                     Date{RandomHistory::origin + random.onGrid(shape.span, shape.grid)}};
            for (const Date through : throughs) {
                // An empty string means no difference. The seed and the record count, unique to
                // each shape, identify the failing history.
                ASSERT_EQ(fixtures::firstDifference(WearTimeline::applying(edits, main, secondary, through),
                                                    reference::WearTimeline::applying(edits, main, secondary, through)),
                          "")
                    << "seed " << seed << ", " << shape.records << " records";
            }
        }
    }
}

}  // namespace
}  // namespace hushtally
