// The journal's entry map against std::map: the same answers after any sequence of changes, copies
// that never see each other's changes, and comparisons that skip what copies share.
#include "sync/SyncEntries.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <vector>

namespace hushtally {
namespace {

using Field = DeviceSyncEntry::Field;
using Reference = std::map<std::string, DeviceSyncEntry>;

// The payload stays empty, so these entries differ by key, time and revision alone; tests that
// need bytes build their own entries.
DeviceSyncEntry entry(const std::string& key, double modified, const std::string& revision = "r") {
    return DeviceSyncEntry{Field::macOutput, key, Date{modified}, revision, std::nullopt};
}

// Multiplying by 7919 modulo 100003 scatters the order: 1 gives macOutput:7919 but 13 gives
// macOutput:2944, since 102947 - 100003 = 2944. Counting upwards therefore inserts in the middle
// of the map too, not just at its end. The two numbers share no factor, so 0 to 100002 give
// distinct ids. The largest number drawn here is 99999, whose product 791892081 still fits a
// 32-bit int.
std::string idOf(int number) {
    // Ids of unequal length and shared prefixes, as journal ids have.
    return "macOutput:" + std::to_string(number * 7919 % 100003);
}

// A failed ASSERT_EQ returns from this helper alone; the calling test goes on with its next check.
void expectSame(const SyncEntries& entries, const Reference& reference, const std::string& context) {
    ASSERT_EQ(entries.size(), reference.size()) << context;
    EXPECT_EQ(entries.empty(), reference.empty()) << context;
    // With both ends given, std::equal returns false for ranges of unequal length, and it compares
    // in iteration order, so right entries in a wrong order fail too.
    EXPECT_TRUE(std::equal(entries.begin(), entries.end(), reference.begin(), reference.end())) << context;
    // Recomputed from the reference's entries, so a latest time that was not lowered after the
    // newest entry was erased or replaced shows up. With no entries the expected answer is
    // distantPast.
    Date latest = Date::distantPast();
    for (const auto& [id, held] : reference) latest = later(latest, held.modified);
    EXPECT_EQ(entries.latestModified(), latest) << context;
}

TEST(SyncEntries, AnswersAsAMapThroughChangesAndCopies) {
    struct Case {
        const char* name;
        int operations;
        int idRange;  // small ranges replace and erase often; large ones split runs
    };
    for (const Case& testCase : {Case{"few ids, many replacements", 3000, 40}, Case{"runs split", 6000, 5000},
                                 Case{"one long run of inserts", 2000, 100000}}) {
        // A fixed seed, set anew for each case, repeats the same steps on each run, so a failure
        // can be replayed.
        std::mt19937 random(7);
        SyncEntries entries;
        Reference reference;
        // Copies taken along the way with what they held then: none may see a later change.
        std::vector<std::pair<SyncEntries, Reference>> copies;
        for (int step = 0; step < testCase.operations; ++step) {
            const std::string id = idOf(static_cast<int>(random() % static_cast<unsigned>(testCase.idRange)));
            const double modified = static_cast<double>(random() % 1000);
            // Half of the steps write over what is there, a quarter insert only if the id is free,
            // and a quarter erase, so the map grows while ids are still rare and then hovers.
            switch (random() % 4) {
                case 0:
                case 1: {
                    const auto [at, inserted] = entries.insert_or_assign(id, entry(id, modified));
                    const auto [expected, expectedInserted] = reference.insert_or_assign(id, entry(id, modified));
                    EXPECT_EQ(inserted, expectedInserted) << testCase.name;
                    EXPECT_EQ(*at, *expected) << testCase.name;
                    break;
                }
                case 2: {
                    // The revision "e" marks what emplace wrote. If the id is already held, the
                    // old entry must stay and come back through the iterator, which the comparison
                    // of *at with *expected checks.
                    const auto [at, inserted] = entries.emplace(id, entry(id, modified, "e"));
                    const auto [expected, expectedInserted] = reference.emplace(id, entry(id, modified, "e"));
                    EXPECT_EQ(inserted, expectedInserted) << testCase.name;
                    EXPECT_EQ(*at, *expected) << testCase.name;
                    break;
                }
                default:
                    // The count is 1 for a held id and 0 for a missing one; erasing a missing id
                    // is a normal step here.
                    EXPECT_EQ(entries.erase(id), reference.erase(id)) << testCase.name;
            }
            // Taken after the step's change, at steps 0, 500, 1000 and so on, and held until the
            // end so that later changes have many chances to leak into it.
            if (step % 500 == 0) copies.emplace_back(entries, reference);
            // A second draw, so lookups also hit ids that this step did not touch, held or not.
            const std::string probe = idOf(static_cast<int>(random() % static_cast<unsigned>(testCase.idRange)));
            const auto found = entries.find(probe);
            const auto expected = reference.find(probe);
            ASSERT_EQ(found == entries.end(), expected == reference.end()) << testCase.name;
            const auto bound = entries.lower_bound(probe);
            const auto expectedBound = reference.lower_bound(probe);
            ASSERT_EQ(bound == entries.end(), expectedBound == reference.end()) << testCase.name;
            // An end iterator must not be dereferenced. The assertion above has already shown that
            // both sides agree on whether they are at the end.
            if (expectedBound != reference.end()) {
                EXPECT_EQ(bound->first, expectedBound->first) << testCase.name;
            }
        }
        expectSame(entries, reference, testCase.name);
        for (const auto& [copy, held] : copies) {
            expectSame(copy, held, std::string(testCase.name) + ", an earlier copy");
            // The maps decide the expected answer, because a copy may equal the final state by
            // chance or differ from it.
            EXPECT_EQ(copy == entries, held == reference) << testCase.name;
        }
        EXPECT_EQ(static_cast<Reference>(entries), reference) << testCase.name;
        EXPECT_EQ(SyncEntries(reference), entries) << testCase.name;
    }
}

TEST(SyncEntries, ComparesCopiesByWhatChanged) {
    SyncEntries original;
    for (int i = 0; i < 5000; ++i) original.insert_or_assign(idOf(i), entry(idOf(i), i));
    // The change is applied to a copy, so original serves as the unchanged left side in all the
    // cases.
    const auto changedCopy = [&](const std::function<void(SyncEntries&)>& change) {
        SyncEntries copy = original;
        change(copy);
        return copy;
    };
    // The greatest id in text order, not idOf(4999). The temporary map lives until the end of the
    // full expression, long enough for the string to be copied out.
    const std::string lastID = std::prev(static_cast<Reference>(original).end())->first;
    // The same entries built apart (no shared runs) must compare by content.
    SyncEntries rebuilt;
    // Inserted in reverse order, so equality must not depend on the order in which the entries
    // arrived.
    for (int i = 4999; i >= 0; --i) rebuilt.insert_or_assign(idOf(i), entry(idOf(i), i));
    // The cases catch different shortcuts. A changed revision leaves size, ids and times equal, so
    // contents must be read. An entry written again as it was must still compare equal, whether or
    // not its storage is shared. Removing the last entry leaves a common beginning, which must not
    // pass for equality. The id name:new sorts after every macOutput id, so there the other side
    // is the longer one.
    const struct {
        const char* name;
        SyncEntries other;
        bool equal;
    } cases[] = {
        {"an untouched copy", original, true},
        {"the same entries built apart", rebuilt, true},
        {"one entry's revision changed", changedCopy([](SyncEntries& e) { e.insert_or_assign(idOf(17), entry(idOf(17), 17, "s")); }), false},
        {"one entry written again as it was", changedCopy([](SyncEntries& e) { e.insert_or_assign(idOf(17), entry(idOf(17), 17)); }), true},
        {"the last entry removed", changedCopy([&](SyncEntries& e) { e.erase(lastID); }), false},
        {"one entry added", changedCopy([](SyncEntries& e) { e.insert_or_assign("name:new", entry("new", 1)); }), false},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(original == testCase.other, testCase.equal) << testCase.name;
        // The same question asked of iterator ranges, which must agree with operator== on the
        // whole map.
        EXPECT_EQ(SyncEntries::equalStretches(original.begin(), original.end(), testCase.other.begin(),
                                              testCase.other.end()),
                  testCase.equal)
            << testCase.name;
    }
}

// Entries with large payloads (a headphone's photos, megabytes each) do not share their storage with
// one another: replacing one in a copy leaves every other photo's bytes shared with the original,
// whether the entries were read back from the journal's text or grew one save at a time.
TEST(SyncEntries, AChangedLargeEntryCopiesNoOtherLargeEntry) {
    // Each photo holds 600 KiB, 614400 bytes of one fill value, so a photo with another fill
    // differs in its bytes while its size stays the same.
    const auto photoEntry = [](int number, std::uint8_t fill) {
        return DeviceSyncEntry{Field::artwork, "headphone-" + std::to_string(number), Date{1.0 * number}, "r",
                               Bytes(600 * 1024, fill)};
    };
    const auto small = [](int number) { return entry("small-" + std::to_string(number), number); };
    Reference reference;
    for (int number = 0; number < 8; ++number) {
        // In id order the eight artwork entries come first, side by side, followed by the small
        // ones. Photos are thus neighbours, the arrangement in which they would be most likely to
        // share storage.
        reference.emplace("artwork:headphone-" + std::to_string(number), photoEntry(number, 1));
        reference.emplace("macOutput:small-" + std::to_string(number), small(number));
    }
    SyncEntries grown;
    for (const auto& [id, held] : reference) grown.insert_or_assign(id, held);
    const std::vector<std::pair<const char*, SyncEntries>> built{{"read back", SyncEntries(reference)}, {"grown", grown}};
    for (const auto& [name, original] : built) {
        expectSame(original, reference, name);
        SyncEntries copy = original;
        // Date and revision stay as they were; only the bytes change from 1 to 2.
        copy.insert_or_assign("artwork:headphone-3", photoEntry(3, 2));
        for (int number = 0; number < 8; ++number) {
            if (number == 3) continue;
            const std::string id = "artwork:headphone-" + std::to_string(number);
            // Compares addresses, not contents: equal pointers while both maps are alive mean that
            // the bytes were never copied.
            EXPECT_EQ(copy.at(id).payload->data(), original.at(id).payload->data()) << name << " " << id;
        }
        // The original must still hold the photo filled with 1 under headphone-3 after the copy
        // replaced its own.
        expectSame(original, reference, name);
    }
}

TEST(SyncEntries, AtThrowsForAMissingId) {
    SyncEntries entries{{"name:a", entry("a", 1)}};
    EXPECT_EQ(entries.at("name:a").key, "a");
    EXPECT_THROW((void)entries.at("name:b"), std::out_of_range);
}

}  // namespace
}  // namespace hushtally
