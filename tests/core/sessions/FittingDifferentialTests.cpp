// The shipped fitting against the plain one it replaced (kept under tests/core/reference): the same
// records, in the same order, field for field, and the same questions to the cancellation predicate,
// over random histories where dozens of records overlap at once.
#include "sessions/SessionBuilder.h"

#include "core/reference/RandomHistories.h"
#include "core/reference/ReferenceFitting.h"

#include <gtest/gtest.h>

#include <vector>

namespace hushtally {
namespace {

using fixtures::RandomHistory;

// Runs the shipped fitting and the reference on identical random input and compares what comes
// out. The first test goes through a shared helper that pairs the fitted records with the number
// of cancellation polls, so a change in how often the predicate is asked fails even when the
// records agree. The other two call the fittings directly, since one needs a streaming callback
// and the other a predicate that really cancels.
struct Run {
    std::vector<ListeningRecord> fitted;
    std::size_t polls = 0;
};

// The predicate counts its calls and always answers false, so the fit is never cut short and the
// count covers the whole run.
template <class Fitting>
Run run(Fitting&& fitting, const std::vector<ListeningRecord>& records, DateInterval interval, Date through) {
    Run result;
    result.fitted = fitting(records, interval, through, [&] {
        ++result.polls;
        return false;
    });
    return result;
}

TEST(FittingDifferential, MatchesTheReferenceOnCrowdedHistories) {
    // Span over grid sets how often boundaries coincide: the first shape has 3600 / 60 = 60 steps
    // for 40 records, the last 259200 / 5 = 51840 steps for 3000.
    const struct {
        std::size_t records;
        double span;
        double grid;
    } shapes[] = {
        {40, 3600, 60},        // few records, many shared boundaries
        {400, 4 * 3600, 30},   // dozens active at once
        {3000, 2 * 3600, 1},   // hundreds active, the tallies path throughout
        {3000, 86400 * 3, 5},  // mostly a few at a time, so tallies come and go
    };
    // 8 seeds, 4 shapes, 2 intervals and 2 cutoffs make 128 comparisons.
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        for (const auto& shape : shapes) {
            RandomHistory random(seed);
            const auto records = random.records(shape.records, shape.span, shape.grid);
            const Date origin{RandomHistory::origin};
            // Drawn from the same generator after the records, so reordering these draws changes
            // the cases that a seed stands for.
            const DateInterval intervals[] = {
                DateInterval::between(origin - 3600, origin + shape.span * 2),
                DateInterval::between(origin + random.onGrid(shape.span / 2, shape.grid),
                                      origin + shape.span / 2 + random.onGrid(shape.span / 2, shape.grid)),
            };
            const Date throughs[] = {Date::distantFuture(), origin + random.onGrid(shape.span, shape.grid)};
            for (const auto& interval : intervals) {
                for (const Date through : throughs) {
                    const auto expected = run(reference::fittedIntervals, records, interval, through);
                    // The lambda leaves overloads and default arguments to be resolved at the
                    // call, which a bare function name passed to a template cannot do.
                    const auto actual = run(
                        [](auto&&... arguments) { return SessionBuilder::fittedIntervals(arguments...); }, records,
                        interval, through);
                    ASSERT_EQ(fixtures::firstDifference(actual.fitted, expected.fitted), "")
                        << "seed " << seed << ", " << shape.records;
                    EXPECT_EQ(actual.polls, expected.polls);
                }
            }
        }
    }
}

TEST(FittingDifferential, StreamingWithoutIdsHandsTheSameRecords) {
    RandomHistory random(99);
    const auto records = random.records(2000, 3600, 1);
    const auto interval = DateInterval::between(Date{RandomHistory::origin}, Date{RandomHistory::origin + 7200});
    auto expected = reference::fittedIntervals(records, interval, Date::distantFuture(), Cancellation::never());
    // The reference has no option to omit ids, so they are cleared here and the other fields still
    // have to match.
    for (auto& record : expected) {
        record.id.clear();
    }
    std::vector<ListeningRecord> streamed;
    ASSERT_TRUE(SessionBuilder::forEachFittedInterval(
        records, interval, Date::distantFuture(), Cancellation::never(),
        [&](ListeningRecord&& record) { streamed.push_back(std::move(record)); },
        SessionBuilder::FittedIds::omitted));
    EXPECT_EQ(fixtures::firstDifference(streamed, expected), "");
}

// Cancelled at the same poll, both leave nothing behind.
TEST(FittingDifferential, CancelledAtTheSamePoll) {
    RandomHistory random(5);
    const auto records = random.records(20000, 3600, 1);
    const auto interval = DateInterval::between(Date{RandomHistory::origin}, Date{RandomHistory::origin + 7200});
    // The largest value needs a fit that polls at least 25 times; with fewer records it could
    // finish uncancelled and fail the empty checks.
    for (const std::size_t cancelledAt : {1, 2, 5, 12, 25}) {
        std::size_t referencePolls = 0;
        std::size_t polls = 0;
        // With >= the answer stays true once given, so a fitting that kept polling after
        // cancellation would show a higher count.
        const auto expected = reference::fittedIntervals(records, interval, Date::distantFuture(),
                                                         [&] { return ++referencePolls >= cancelledAt; });
        const auto fitted = SessionBuilder::fittedIntervals(records, interval, Date::distantFuture(),
                                                            [&] { return ++polls >= cancelledAt; });
        EXPECT_TRUE(expected.empty());
        EXPECT_TRUE(fitted.empty());
        EXPECT_EQ(polls, referencePolls);
    }
}

}  // namespace
}  // namespace hushtally
