/*
 * Checks the state that holds sync entries by id, from single writes to its stored JSON. Local
 * writes go through set(), which takes date and revision from a clock the tests control; entries
 * from elsewhere go through merge(), which keeps the newer of two. holdsExactly() and
 * resolvedMergeKeys() are each held against a plain, slower way to the same answer, on chosen
 * cases and on random ones with fixed seeds. The remaining tests cover the entries of one field
 * and decoding, which fails as a whole.
 */
#include "sync/DeviceSyncState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace hushtally {
namespace {

using Field = DeviceSyncEntry::Field;
using Kind = Json::JsonError::Kind;

// The date expected on baseline writes, far enough before noon that an edit made at noon is newer.
const Date baselineDate = Date::fromUnixSeconds(0);
const Date noon = Date{756000000.0};

// A clock that stands where the test puts it and hands out numbered revisions.
struct FakeClock {
    Date now = noon;
    // Raised before use, so the first revision handed out is number 1. It also counts how many
    // were drawn, which lets a test see whether a write used one up.
    std::uint8_t issued = 0;

    // Both functions hold a pointer to this object and read it when called, so a later change to
    // now takes effect, and the FakeClock must outlive the clock it gives out.
    DeviceSyncClock clock() {
        return DeviceSyncClock{[this] { return now; },
                               [this] {
                                   UUID::Bytes bytes{};
                                   // Only the last byte of the UUID varies, which is why the text
                                   // built by revision() differs only in its last two digits.
                                   bytes[15] = ++issued;
                                   return UUID(bytes);
                               }};
    }
    // Valid for numbers from 0 to 255, the range of the counter; hex() would read past its digits
    // beyond that.
    static std::string revision(int number) { return "00000000-0000-0000-0000-0000000000" + hex(number); }
    static std::string hex(int number) {
        constexpr std::string_view digits = "0123456789ABCDEF";
        // The braces build a string of two characters: 26 gives 26 / 16 = 1 and 26 % 16 = 10,
        // hence "1A".
        return {digits[number / 16], digits[number % 16]};
    }
};

// Each test gets a new state and a clock standing at noon with no revision issued, so revision
// numbers count the writes of that test alone.
class DeviceSyncWrites : public ::testing::Test {
protected:
    // With the default for after, the caller sets no lower bound, and the date comes from the
    // clock and the entries already held.
    void set(Field field, std::string_view key, std::optional<Bytes> payload, bool baseline = false,
             Date after = Date::distantPast()) {
        state.set(field, key, std::move(payload), baseline, after, clock.clock());
    }
    const DeviceSyncEntry& stored(Field field, std::string_view key) const {
        // at() throws for an id that is not held, so a write that stored nothing fails the test
        // instead of adding an empty entry.
        return state.entries.at(DeviceSyncEntry::id(field, key));
    }

    FakeClock clock;
    DeviceSyncState state;
};

TEST_F(DeviceSyncWrites, FirstWriteOnAnEmptyStateIsDatedNow) {
    set(Field::name, "k", Bytes{1});
    EXPECT_EQ(state.schemaVersion, 1);
    EXPECT_EQ(stored(Field::name, "k"), (DeviceSyncEntry{Field::name, "k", noon, FakeClock::revision(1), Bytes{1}}));
    EXPECT_EQ(FakeClock::revision(1), "00000000-0000-0000-0000-000000000001");
}

TEST_F(DeviceSyncWrites, UnchangedPayloadIsNoEdit) {
    set(Field::name, "k", Bytes{1});
    set(Field::color, "k", std::nullopt);
    const auto before = state;
    // The clock moves on and a later caller's date is passed, so that a needless rewrite would
    // show in the date; comparing whole states catches a new revision too.
    clock.now = noon + 3600;
    set(Field::name, "k", Bytes{1}, false, noon + 7200);
    set(Field::name, "k", Bytes{1}, true);
    set(Field::color, "k", std::nullopt, false, noon + 7200);
    EXPECT_EQ(state, before);
}

TEST_F(DeviceSyncWrites, BaselineNeverOverwritesAndIsDatedAtTheEpoch) {
    set(Field::name, "k", Bytes{1});
    const auto before = state;
    set(Field::name, "k", Bytes{2}, true);
    set(Field::name, "k", std::nullopt, true);
    EXPECT_EQ(state, before);

    set(Field::color, "k", Bytes{3}, true, noon + 60);
    // Revision 2 follows directly on the first write, which shows that the two refused baselines
    // drew none. The caller's date, noon + 60, has no effect on a baseline.
    EXPECT_EQ(stored(Field::color, "k"),
              (DeviceSyncEntry{Field::color, "k", baselineDate, FakeClock::revision(2), Bytes{3}}));
}

TEST_F(DeviceSyncWrites, TwoWritesInOneMillisecondAreOneMillisecondApart) {
    const auto seconds = [&](Field field, std::string_view key) {
        return stored(field, key).modified.timeIntervalSinceReferenceDate;
    };
    set(Field::name, "a", Bytes{1});
    EXPECT_EQ(seconds(Field::name, "a"), noon.timeIntervalSinceReferenceDate);
    set(Field::color, "b", Bytes{2}, false, noon);
    // The clock still stands at noon, where an entry already lies, so this write moves one step
    // past it. The next write, to the other key, moves one step past this one: the spacing holds
    // across the whole state, not for each key.
    EXPECT_EQ(seconds(Field::color, "b"), noon.timeIntervalSinceReferenceDate + 0.001);
    set(Field::name, "a", Bytes{3});
    // Added in two steps, as the two writes do it; adding 0.002 at once could round to a different
    // double.
    EXPECT_EQ(seconds(Field::name, "a"), noon.timeIntervalSinceReferenceDate + 0.001 + 0.001);
    EXPECT_EQ(stored(Field::name, "a").revision, FakeClock::revision(3));
}

TEST_F(DeviceSyncWrites, DatedAfterTheLatestEntryOfAnyFieldAndAfterTheCallersDate) {
    const Date future = noon + 3600;
    // merge() takes over date and revision as given and does not ask the clock, so the write below
    // still gets revision 1.
    ASSERT_TRUE(state.merge(DeviceSyncEntry{Field::mood, "2024-03-01", future, "R", Bytes{9}}));
    set(Field::name, "k", Bytes{1});
    EXPECT_EQ(stored(Field::name, "k").modified, future + 0.001) << "an entry dated in the future";

    set(Field::name, "k", std::nullopt, false, future + 60);
    // The latest entry lies at future + 0.001 and the caller's date at future + 60, so the greater
    // of the two sets the bound and the millisecond is added to it.
    EXPECT_EQ(stored(Field::name, "k"),
              (DeviceSyncEntry{Field::name, "k", future + 60 + 0.001, FakeClock::revision(2), std::nullopt}))
        << "a cleared value after the caller's date";

    clock.now = future + 120;
    set(Field::name, "k", Bytes{2}, false, future);
    // The clock is now past both the latest entry (future + 60.001) and the caller's date, so its
    // time is taken as it is, with no millisecond added.
    EXPECT_EQ(stored(Field::name, "k").modified, future + 120) << "the clock ahead of everything";
}

TEST_F(DeviceSyncWrites, BaselineEntriesTakePartInTheLatestDate) {
    // With the clock 100 seconds before the epoch, the baseline is still dated at the epoch and so
    // lies ahead of the clock. The next write has to land a millisecond after it, not at −100.
    clock.now = Date::fromUnixSeconds(-100);
    set(Field::name, "old", Bytes{1}, true);
    set(Field::name, "k", Bytes{2});
    EXPECT_EQ(stored(Field::name, "k").modified, baselineDate + 0.001);
}

TEST(DeviceSyncMerge, StoresOnlyNewerEntries) {
    // Revision "M" leaves room on both sides, so that the cases can offer "L" and "N" on the same
    // date.
    const DeviceSyncEntry held{Field::artwork, "k", noon, "M", Bytes{1}};
    struct Case {
        std::string name;
        DeviceSyncEntry incoming;
        bool stored;
    };
    const std::vector<Case> cases{
        {"identical", held, false},
        {"same date, greater revision", {Field::artwork, "k", noon, "N", Bytes{2}}, true},
        {"same date, smaller revision", {Field::artwork, "k", noon, "L", Bytes{2}}, false},
        {"same date and revision, other payload", {Field::artwork, "k", noon, "M", Bytes{2}}, false},
        {"older", {Field::artwork, "k", noon - 0.001, "Z", Bytes{2}}, false},
        {"newer, cleared", {Field::artwork, "k", noon + 0.001, "A", std::nullopt}, true},
        {"another id", {Field::artwork, "other", noon - 99, "A", Bytes{2}}, true},
    };
    for (const auto& c : cases) {
        DeviceSyncState state;
        ASSERT_TRUE(state.merge(held));
        EXPECT_EQ(state.merge(c.incoming), c.stored) << c.name;
        // The refused cases share the held entry's id, so what is found under that id must still
        // be the held entry, payload included.
        EXPECT_EQ(state.entries.at(c.incoming.id()), c.stored ? c.incoming : held) << c.name;
        // The held entry gives way only to an accepted entry with its own id; one stored under
        // another id leaves it alone.
        EXPECT_EQ(state.entries.at(held.id()), c.incoming.id() == held.id() && c.stored ? c.incoming : held) << c.name;
    }
}

TEST(DeviceSyncMerge, HoldsExactlyWhatMergingTheEntriesIntoAnEmptyStateGives) {
    const DeviceSyncEntry a{Field::name, "k", noon, "A", Bytes{1}};
    const DeviceSyncEntry b{Field::color, "k", noon, "B", Bytes{2}};
    // By id the three sort as color:k, mood:2024-03-01, name:k. That is b, cleared, a, the order
    // the case names below refer to.
    const DeviceSyncEntry cleared{Field::mood, "2024-03-01", noon, "C", std::nullopt};
    using Entries = std::vector<DeviceSyncEntry>;
    struct Case {
        std::string name;
        Entries incoming;
        bool holds;
    };
    // Several failing cases also have three entries, because a matching count proves nothing: {b,
    // cleared, cleared} has the right size but lacks a. The last case tells an empty payload from
    // an absent one.
    const std::vector<Case> cases{
        {"the same entries", {a, b, cleared}, true},
        {"in another order", {cleared, b, a}, true},
        {"in id order", {b, cleared, a}, true},
        {"from the middle, past the last", {cleared, a, b}, true},
        {"in id order, one given twice", {b, cleared, cleared}, false},
        {"from the middle to the last, the middle again", {cleared, a, cleared}, false},
        {"back after a jump, then in order onto an id given before", {cleared, b, cleared}, false},
        {"in id order, the first again instead of the last", {b, cleared, b}, false},
        {"in id order, a changed copy next", {b, {Field::mood, "2024-03-01", noon, "D", std::nullopt}, a}, false},
        {"one missing", {a, b}, false},
        {"one more", {a, b, cleared, {Field::name, "other", noon, "D", Bytes{1}}}, false},
        {"an id given twice instead of another", {a, a, cleared}, false},
        {"a newer copy", {a, b, {Field::mood, "2024-03-01", noon + 1, "C", std::nullopt}}, false},
        {"an older copy", {a, b, {Field::mood, "2024-03-01", noon - 1, "C", std::nullopt}}, false},
        {"another revision", {a, {Field::color, "k", noon, "b", Bytes{2}}, cleared}, false},
        {"another payload", {a, {Field::color, "k", noon, "B", Bytes{3}}, cleared}, false},
        {"a payload where it was cleared", {a, b, {Field::mood, "2024-03-01", noon, "C", Bytes{}}}, false},
    };
    DeviceSyncState held;
    for (const auto& entry : {a, b, cleared}) ASSERT_TRUE(held.merge(entry));
    for (const auto& c : cases) {
        EXPECT_EQ(held.holdsExactly(c.incoming), c.holds) << c.name;
        // Rebuilding by merging is the definition that holdsExactly() must agree with, so the
        // expected column is itself checked against it.
        DeviceSyncState rebuilt;
        for (const auto& entry : c.incoming) rebuilt.merge(entry);
        EXPECT_EQ(rebuilt == held, c.holds) << c.name;
    }
    EXPECT_TRUE(DeviceSyncState{}.holdsExactly({}));
    DeviceSyncState otherVersion = held;
    // An empty state starts at version 1, so merging entries into one can never give a state of
    // version 2, even when the entries agree.
    otherVersion.schemaVersion = 2;
    EXPECT_FALSE(otherVersion.holdsExactly(Entries{a, b, cleared}));
}

TEST(DeviceSyncMerge, HoldsExactlyAgreesWithRebuildingOnRandomSequences) {
    DeviceSyncState held;
    std::vector<DeviceSyncEntry> entries;
    for (int index = 0; index < 6; ++index) {
        // Alternating fields make the order of creation differ from the order of ids: k0, k2 and
        // k4 come first under macOutput, then k1, k3 and k5 under name.
        entries.push_back({index % 2 == 0 ? Field::macOutput : Field::name, "k" + std::to_string(index), noon,
                           "R", Bytes{static_cast<std::uint8_t>(index)}});
        ASSERT_TRUE(held.merge(entries.back()));
    }
    // Sorted by id, so that moving to the next index below is also a step to the next id.
    std::ranges::sort(entries, {}, [](const DeviceSyncEntry& entry) { return entry.id(); });
    std::mt19937 random(7);
    for (int round = 0; round < 500; ++round) {
        // Mostly runs in id order, so that both the sequential and the searching path are taken.
        std::vector<DeviceSyncEntry> incoming;
        // Starts anywhere, so a run in id order often begins in the middle and has to wrap round
        // to the first entry.
        std::size_t next = random() % entries.size();
        while (incoming.size() < entries.size()) {
            incoming.push_back(entries[next]);
            // One draw in four jumps to a random entry, possibly one already given; the others
            // move on by one and wrap after the last.
            next = random() % 4 == 0 ? random() % entries.size() : (next + 1) % entries.size();
        }
        DeviceSyncState rebuilt;
        for (const auto& entry : incoming) rebuilt.merge(entry);
        // Each sequence has as many entries as the state and only unchanged copies, so the answer
        // is true just when no entry is given twice.
        ASSERT_EQ(held.holdsExactly(incoming), rebuilt == held) << "round " << round;
    }
}

TEST(DeviceSyncFieldEntries, VisitsExactlyTheEntriesFiledUnderTheFieldAndCarryingIt) {
    const auto entry = [](Field field, std::string key) {
        return DeviceSyncEntry{field, std::move(key), noon, "R", Bytes{1}};
    };
    // "removed" is also the start of "removedDeviceDetails", so the entries of one must not leak
    // into the other. An empty key and a key with colons still belong to removed.
    DeviceSyncState state;
    for (const auto& held : {entry(Field::artwork, "a"), entry(Field::removed, ""), entry(Field::removed, "k"),
                             entry(Field::removed, "k:with:colons"), entry(Field::removedDeviceDetails, "k"),
                             entry(Field::macBattery, "b"), entry(Field::macOutput, "m"), entry(Field::wearEdits, "all"),
                             entry(Field::wearEdits, "zz")}) {
        // Placed in the map directly, without merge(), as the misfiled ones below must be, since
        // merge() files an entry under its own id.
        state.entries.emplace(held.id(), held);
    }
    // Filed by hand under another field's id, as a hand-edited journal may hold them.
    state.entries.emplace("removed:misfiled", entry(Field::removedDeviceDetails, "misfiled"));
    state.entries.emplace("removedDeviceDetails:misfiled", entry(Field::removed, "misfiled"));
    state.entries.emplace("name:misfiled", entry(Field::color, "misfiled"));
    // This id sorts between wearEdits:all and wearEdits:zz, so the walk has to skip it and go on,
    // not stop there. The misfiled name entry is the only one under its prefix, so that field must
    // come out empty.
    state.entries.emplace("wearEdits:misfiled", entry(Field::artwork, "misfiled"));

    using Ids = std::vector<std::string>;
    struct Case {
        Field field;
        Ids ids;
    };
    const std::vector<Case> cases{
        {Field::artwork, {"artwork:a"}},
        {Field::removed, {"removed:", "removed:k", "removed:k:with:colons"}},
        {Field::removedDeviceDetails, {"removedDeviceDetails:k"}},
        {Field::macBattery, {"macBattery:b"}},
        {Field::macOutput, {"macOutput:m"}},
        {Field::wearEdits, {"wearEdits:all", "wearEdits:zz"}},
        {Field::name, {}},
        {Field::color, {}},
        {Field::mood, {}},
    };
    for (const auto& c : cases) {
        Ids visited;
        for (const auto& [id, held] : state.fieldEntries(c.field)) {
            EXPECT_EQ(held.field, c.field) << id;
            visited.push_back(id);
        }
        // Comparing lists checks the order as well: entries come in the order of their ids.
        EXPECT_EQ(visited, c.ids) << DeviceSyncEntry::rawValue(c.field);
    }
    EXPECT_TRUE(std::ranges::empty(DeviceSyncState{}.fieldEntries(Field::artwork)));
}

using Merges = std::map<std::string, std::string>;

TEST(DeviceSyncMergeKeys, ResolvesChainsAndCycles) {
    struct Case {
        Merges merges;
        Merges resolved;
    };
    // A key that ends at itself is left out of the result. In the ring of A and B both lead to the
    // smaller A, so only B is listed, and a key merged into itself gives nothing.
    const std::vector<Case> cases{
        {{}, {}},
        {{{"A", "B"}, {"B", "C"}}, {{"A", "C"}, {"B", "C"}}},
        {{{"A", "B"}, {"B", "A"}}, {{"B", "A"}}},
        {{{"A", "A"}}, {}},
        {{{"C", "A"}, {"A", "B"}, {"B", "A"}}, {{"C", "A"}, {"B", "A"}}},
        // A cycle entered away from its smallest member, with a tail.
        {{{"Z", "D"}, {"D", "C"}, {"C", "B"}, {"B", "D"}}, {{"Z", "B"}, {"D", "B"}, {"C", "B"}}},
        {{{"A", "X"}, {"B", "X"}, {"X", "Y"}}, {{"A", "Y"}, {"B", "Y"}, {"X", "Y"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DeviceSyncState::resolvedMergeKeys(c.merges), c.resolved);
    }
}

// The walk for one source as the rule states it, to hold the faster resolution against.
std::string resolvedByWalking(const Merges& merges, const std::string& source) {
    // Kept in the order of the walk, so that the keys before a ring can be told from those in it.
    std::vector<std::string> visited;
    std::string current = source;
    for (;;) {
        const auto step = merges.find(current);
        if (step == merges.end()) {
            return current;
        }
        const auto seen = std::find(visited.begin(), visited.end(), current);
        if (seen != visited.end()) {
            // Only the keys from the first sight of current onwards form the ring. Walking from Z
            // over D, C and B back to D gives the range D, C, B and the answer B; Z, the tail, is
            // not considered.
            return *std::min_element(seen, visited.end());
        }
        visited.push_back(current);
        current = step->second;
    }
}

TEST(DeviceSyncMergeKeys, AgreesWithWalkingEverySourceOnRandomMerges) {
    std::mt19937 generator(7);
    std::uniform_int_distribution<int> letter(0, 7);
    // Eight possible keys are few enough for chains and rings to arise often.
    const auto key = [&] { return std::string(1, static_cast<char>('a' + letter(generator))); };
    for (int round = 0; round < 500; ++round) {
        Merges merges;
        const int count = 1 + round % 8;
        for (int i = 0; i < count; ++i) {
            // The right side is evaluated first, so the target is drawn before the source. A
            // source drawn twice keeps its last target, so the map may hold fewer than count
            // merges.
            merges[key()] = key();
        }
        Merges expected;
        for (const auto& [source, target] : merges) {
            // The smallest key of a ring resolves to itself and is left out, as
            // resolvedMergeKeys() leaves it out.
            if (const auto resolved = resolvedByWalking(merges, source); resolved != source) {
                expected[source] = resolved;
            }
        }
        ASSERT_EQ(DeviceSyncState::resolvedMergeKeys(merges), expected) << "round " << round;
    }
}

TEST(DeviceSyncMergeKeys, LongRingResolvesToItsSmallestKey) {
    Merges merges;
    // Long enough that walking the ring anew from each key would take 20000 × 20000 steps, and
    // that one nested call for each link would go very deep.
    constexpr int size = 20000;
    const auto name = [](int i) { return "k" + std::to_string(i); };
    for (int i = 0; i < size; ++i) {
        // The remainder links k19999 back to k0 and so closes the ring.
        merges[name(i)] = name((i + 1) % size);
    }
    const auto resolved = DeviceSyncState::resolvedMergeKeys(merges);
    // All keys but k0 are listed. Keys compare as text, and k0 is the smallest because no other
    // name has a 0 after the k.
    EXPECT_EQ(resolved.size(), size - 1U);
    EXPECT_EQ(resolved.count("k0"), 0U);
    EXPECT_EQ(resolved.at("k19999"), "k0");
}

TEST(DeviceSyncStateJson, RoundTripsAndKeepsTheSchemaVersion) {
    DeviceSyncState state;
    // A version other than the default, to show that it is carried through and not reset.
    state.schemaVersion = 7;
    ASSERT_TRUE(state.merge(DeviceSyncEntry{Field::name, "k", Date{1.5}, "R", Bytes{104, 105}}));
    ASSERT_TRUE(state.merge(DeviceSyncEntry{Field::color, "k", Date{2}, "S", std::nullopt}));
    const auto text = Json::encode(state).value();
    // Entries are written in the order of their ids, so color:k comes first although name:k was
    // merged before it. The payload bytes 104 and 105 become "aGk=".
    EXPECT_EQ(text, R"({"schemaVersion":7,"entries":{)"
                    R"("color:k":{"field":"color","key":"k","modified":2.0,"revision":"S"},)"
                    R"("name:k":{"field":"name","key":"k","modified":1.5,"revision":"R","payload":"aGk="}}})");
    EXPECT_EQ(Json::decode<DeviceSyncState>(text).value(), state);
    EXPECT_EQ(Json::encode(DeviceSyncState{}).value(), R"({"schemaVersion":1,"entries":{}})");
}

TEST(DeviceSyncStateJson, DecodingFailsAsAWhole) {
    const std::string good = R"({"field":"name","key":"k","modified":1,"revision":"r"})";
    struct Case {
        std::string json;
        Kind kind;
    };
    // Both keys are required, even when there are no entries. In the last case one sound entry
    // stands beside one with an unknown field, and the sound one is not saved: the whole state is
    // refused.
    const std::vector<Case> cases{
        {R"({"entries":{}})", Kind::keyNotFound},
        {R"({"schemaVersion":1})", Kind::keyNotFound},
        {R"({"schemaVersion":1.5,"entries":{}})", Kind::typeMismatch},
        {R"({"schemaVersion":1,"entries":[]})", Kind::typeMismatch},
        {R"({"schemaVersion":1,"entries":{"name:k":)" + good +
             R"(,"x:k":{"field":"loudness","key":"k","modified":1,"revision":"r"}}})",
         Kind::dataCorrupted},
    };
    for (const auto& c : cases) {
        const auto decoded = Json::decode<DeviceSyncState>(c.json);
        ASSERT_FALSE(decoded.has_value()) << c.json;
        EXPECT_EQ(decoded.error().kind, c.kind) << c.json << ": " << decoded.error().description();
    }
}

}  // namespace
}  // namespace hushtally
