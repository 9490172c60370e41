// Analyses kept as JSON between runs: statistics, highlights, summaries and sessions.
#include "records/RecordMath.h"
#include "sessions/SessionBuilder.h"
#include "stats/ListeningHighlights.h"
#include "stats/StatsAnalyzer.h"
#include "support/Decoded.h"
#include "support/Samples.h"

namespace hushtally::fuzz {

namespace {

// This is April 2024, so of the sample history only p4 and manual-1 fall inside it; the other
// records end on 31 March.
DateInterval sampleMonth() { return Samples::calendar().dateInterval(CalendarComponent::month, Samples::now()).value(); }

}  // namespace

// Each piece has its own decoder, and one that is refused does not stop the others. The default
// round trip asks only that a decoded value can be encoded again, not that it stays equal.
void run(std::string_view input) {
    const auto pieces = parts(input, 4);
    (void)decoded<StatsAnalysis>(pieces[0]);
    (void)decoded<ListeningHighlights>(pieces[1]);
    if (const auto summary = decoded<ListeningSummary>(pieces[2])) {
        (void)summary->below85Duration();
    }
    if (const auto session = decoded<ListeningSession>(pieces[3])) {
        // Written as a negated "less than" so that a NaN duration passes; "at least zero" would
        // reject it.
        require(!(session->interval().duration < 0), "a session interval of negative length");
        (void)session->id();
    }
}

// The order of the joined texts must match the piece numbers in run.
std::vector<std::string> seeds() {
    const auto history = Samples::history();
    const auto month = sampleMonth();
    const auto statistics = StatsAnalyzer::build(
        history, month, false, Samples::calendar(), Samples::now(), month, true,
        [](const ListeningRecord& record) { return record.device.value_or("?"); }, Cancellation::never());
    const auto highlights =
        ListeningHighlightsAnalyzer::build(history, Samples::calendar(), Samples::now(), Cancellation::never());
    // The history must yield at least one session for this month, because front() below needs a
    // non-empty list.
    const auto sessions = SessionBuilder::make(history, month);
    return {joined({Samples::encoded(statistics), Samples::encoded(highlights),
                    Samples::encoded(RecordMath::summarize(history, month)), Samples::encoded(sessions.front())})};
}

}  // namespace hushtally::fuzz
