// A phone's history snapshot as the link receives it: decoded member by member and checked. Every
// input ends in a snapshot that passed its check or in a typed error; an accepted snapshot survives
// the computer's own encoding unchanged (a carried-over snapshot is stored that way).
#include "link/PhoneHistorySnapshot.h"
#include "support/FuzzTarget.h"
#include "support/Samples.h"

namespace hushtally::fuzz {

void run(std::string_view input) {
    const auto snapshot = decodeChecked(input);
    if (!snapshot) return;
    require(passesCheck(*snapshot), "an accepted snapshot fails its check");
    const auto text = encoded(*snapshot);
    require(text.has_value(), "an accepted snapshot cannot be encoded");
    const auto again = decodeChecked(*text);
    require(again.has_value() && *again == *snapshot, "a snapshot changes on its way through its encoder");
}

std::vector<std::string> seeds() {
    PhoneHistorySnapshot snapshot;
    snapshot.phoneID = *UUID::parse("6F9619FF-8B86-D011-B42D-00C04FC964FF");
    snapshot.capturedAt = Samples::now();
    const auto records = Samples::history();
    PhoneHistorySnapshot full = snapshot;
    for (const auto& record : records) {
        if (record.start < record.end) full.records.push_back(record);
    }
    for (const auto& edit : Samples::edits()) {
        if (edit.start < edit.end) full.wearEdits.push_back(edit);
    }
    full.devices["hkdevice:5:apple|8:airpods"] = {"AirPods", "AirPods Pro"};
    full.wearEditsModifiedAt = Samples::now();
    full.phoneName = "Ada's iPhone";
    full.soundReduction = {{PhoneSoundReductionSample{Date{1}, Date{2}, 20.5, 61.0},
                            PhoneSoundReductionSample{Date{3}, Date{4}, 0, std::nullopt}}};
    PhoneHistorySnapshot emptyName = snapshot;
    emptyName.phoneName = "";
    emptyName.soundReduction.emplace();
    return {encoded(snapshot).value(), encoded(full).value(), encoded(emptyName).value(),
            R"({"version":2,"future":[{"a":[1,{"b":"}"}]}],"phoneID":"x"})"};
}

}  // namespace hushtally::fuzz
