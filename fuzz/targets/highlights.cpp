// The all-time highlights of a decoded history.
#include "stats/ListeningHighlights.h"
#include "support/FuzzTarget.h"
#include "support/Samples.h"

namespace hushtally::fuzz {

// An empty history is analysed too, not skipped. The result has to survive encoding, whatever
// values the records led to. A missing streak is fine, but one that is present must count at least
// one day.
void run(std::string_view input) {
    const auto records = Json::decode<std::vector<ListeningRecord>>(input);
    if (!records) return;
    const auto highlights =
        ListeningHighlightsAnalyzer::build(*records, Samples::calendar(), Samples::now(), Cancellation::never());
    require(Json::encode(highlights).has_value(), "highlights that cannot be encoded");
    if (highlights.longestStreak) require(highlights.longestStreak->days > 0, "a streak of no days");
}

std::vector<std::string> seeds() { return {Samples::encoded(Samples::history())}; }

}  // namespace hushtally::fuzz
