// A list of wear edits, as the user's other devices send it.
#include "support/Decoded.h"
#include "support/Samples.h"
#include "wear/WearTimeline.h"

namespace hushtally::fuzz {

void run(std::string_view input) {
    const auto edits = decoded<std::vector<WearEdit>, RoundTrip::exact>(input);
    if (!edits) return;
    // The user's list is built edit by edit.
    std::vector<WearEdit> list;
    for (const auto& edit : *edits) {
        list = WearTimeline::overwriting(list, edit);
        for (std::size_t i = 1; i < list.size(); ++i) {
            require(!(list[i].start < list[i - 1].start), "overwriting leaves the list out of order");
        }
    }
}

std::vector<std::string> seeds() { return {Samples::encoded(Samples::edits()), "[]"}; }

}  // namespace hushtally::fuzz
