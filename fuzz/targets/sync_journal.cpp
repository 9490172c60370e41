// A settings journal from another machine, merged into this one's; and the merge chains of headphones
// it carries, resolved.
#include "base/Base64.h"
#include "support/Decoded.h"
#include "support/Samples.h"
#include "sync/DeviceSyncState.h"

namespace hushtally::fuzz {

namespace {

using Field = DeviceSyncEntry::Field;
using Merges = std::map<std::string, std::string>;

// Each reading of the clock moves it on by 1.5, so the first gives now + 1.5 and the second now +
// 3, always under the same machine UUID. The clock refers to a local variable and must not be used
// after this function returns.
DeviceSyncState localJournal() {
    DeviceSyncState state;
    Date clockTime = Samples::now();
    const DeviceSyncClock clock{[&clockTime] { return clockTime = clockTime + 1.5; },
                                [] { return UUID::parse("00000000-0000-4000-8000-000000000001").value(); }};
    state.set(Field::name, "hkdevice:5:sonic|6:wave 4", Bytes{'W', 'a', 'v', 'e'}, false, Date::distantPast(), clock);
    state.set(Field::color, "hkdevice:5:sonic|6:wave 4", std::nullopt, false, Date::distantPast(), clock);
    state.set(Field::merge, "hkdevice:1:a|1:b", Bytes{'k'}, true, Date::distantPast(), clock);
    state.set(Field::historyStart, "hushtally-headphone:6F1A9C1E-3B4D-4E5F-8A7B-1C2D3E4F5A6B", Bytes{0, 255},
              false, Date::distantPast(), clock);
    return state;
}

}  // namespace

// The two pieces are judged separately: a journal that does not decode still leaves the merges to
// be checked.
void run(std::string_view input) {
    const auto pieces = parts(input, 2);
    if (const auto remote = decoded<DeviceSyncState>(pieces[0])) {
        auto local = localJournal();
        for (const auto& [id, entry] : remote->entries) {
            const auto before = local.entries.find(entry.id());
            // The expected answer is worked out before merge() runs, because merging may change
            // the very entry it is compared with.
            const bool newer = before == local.entries.end() || entry.isNewer(before->second);
            require(local.merge(entry) == newer, "merge stored an entry that is not newer, or dropped a newer one");
            // An entry is not newer than itself, so a repeated delivery must report that nothing
            // was stored.
            require(!local.merge(entry), "merging the same entry twice stored it twice");
        }
    }
    if (const auto merges = Json::decode<Merges>(pieces[1])) {
        const auto resolved = DeviceSyncState::resolvedMergeKeys(*merges);
        for (const auto& [source, target] : resolved) {
            require(source != target, "a key resolves to itself");
            // A target may not be a source as well: a to b and b to c must come out with both
            // leading to c.
            require(!resolved.contains(target), "a resolved merge still forms a chain");
        }
    }
}

std::vector<std::string> seeds() {
    // A loop of three, a plain merge and a key merged into itself.
    const Merges merges{{"a", "b"}, {"b", "c"}, {"c", "a"}, {"d", "e"}, {"f", "f"}};
    return {joined({Samples::encoded(localJournal()), Samples::encoded(merges)}),
            joined({Samples::encoded(DeviceSyncState{}), "{}"})};
}

}  // namespace hushtally::fuzz
