// The wear timeline: a decoded history, secondary records and the user's edits from other devices.
#include "support/FuzzTarget.h"
#include "support/Samples.h"
#include "wear/WearTimeline.h"

namespace hushtally::fuzz {

void run(std::string_view input) {
    const auto pieces = parts(input, 3);
    const auto records = Json::decode<std::vector<ListeningRecord>>(pieces[0]);
    const auto edits = Json::decode<std::vector<WearEdit>>(pieces[1]);
    const auto adding = Json::decode<std::vector<ListeningRecord>>(pieces[2]);
    if (!records || !edits || !adding) return;
    const auto timeline = WearTimeline::applying(*edits, *records, *adding, Samples::now());
    if (edits->empty() && adding->empty()) return;  // then the records come back exactly as given
    for (std::size_t i = 0; i < timeline.size(); ++i) {
        require(!(timeline[i].end < timeline[i].start), "a timeline record ends before it starts");
        if (i > 0) require(!(timeline[i].start < timeline[i - 1].end), "timeline records overlap or are out of order");
    }
}

std::vector<std::string> seeds() {
    const auto history = Samples::history();
    const std::vector secondary(history.begin() + 1, history.begin() + 3);
    return {joined({Samples::encoded(history), Samples::encoded(Samples::edits()), Samples::encoded(secondary)}),
            joined({Samples::encoded(history), Samples::encoded(Samples::edits()), "[]"})};
}

}  // namespace hushtally::fuzz
