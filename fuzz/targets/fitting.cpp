// Fitting, under every figure, fed with a decoded history: records of any length, order and overlap.
#include "records/RecordMath.h"
#include "sessions/ListeningSession.h"
#include "sessions/SessionBuilder.h"
#include "support/FuzzTarget.h"
#include "support/Samples.h"

namespace hushtally::fuzz {

namespace {

// Comparing neighbours is enough: as no record ends before it starts, each start at or after the
// previous end puts the whole list in order without overlap. Records may touch: after one ending
// at 10, a start at 10 passes and a start at 9 fails.
void requireFitted(const std::vector<ListeningRecord>& fitted, DateInterval interval) {
    for (std::size_t i = 0; i < fitted.size(); ++i) {
        require(!(fitted[i].end < fitted[i].start), "a fitted record ends before it starts");
        require(interval.contains(fitted[i].start) && interval.contains(fitted[i].end),
                "a fitted record lies outside the interval");
        if (i > 0) require(!(fitted[i].start < fitted[i - 1].end), "fitted records overlap or are out of order");
    }
}

}  // namespace

void run(std::string_view input) {
    const auto records = Json::decode<std::vector<ListeningRecord>>(input);
    if (!records) return;
    const auto month = Samples::calendar().dateInterval(CalendarComponent::month, Samples::now()).value();
    // The month makes fitting deal with records across or outside its edges, while this interval
    // runs between the two extreme dates.
    const auto allTime = DateInterval::between(Date::distantPast(), Date::distantFuture());
    for (const auto& interval : {month, allTime}) {
        const auto fitted = SessionBuilder::fittedIntervals(*records, interval, Samples::now(), Cancellation::never());
        requireFitted(fitted, interval);
        std::size_t streamed = 0;
        require(SessionBuilder::forEachFittedInterval(*records, interval, Samples::now(), Cancellation::never(),
                                                      [&](ListeningRecord&& record) {
                                                          // The index is tested first, so a surplus record
                                                          // fails the check instead of reading past the end of
                                                          // the collected list.
                                                          require(streamed < fitted.size() && record == fitted[streamed],
                                                                  "streamed fitting differs from collected fitting");
                                                          ++streamed;
                                                      }),
                "a fitting that cannot be cancelled was cancelled");
        // The callback sees only records that are handed out, so a missing tail shows up here
        // alone: 4 streamed against 5 collected passes every comparison above.
        require(streamed == fitted.size(), "streamed fitting hands out fewer records");
        (void)SessionBuilder::merge(fitted, true, true);
        (void)RecordMath::summarize(fitted);
    }
}

std::vector<std::string> seeds() { return {Samples::encoded(Samples::history())}; }

}  // namespace hushtally::fuzz
