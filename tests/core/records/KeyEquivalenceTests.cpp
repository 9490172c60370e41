/*
 * Checks that two Unicode spellings of the same text, such as é as one code point or as e with a
 * combining accent, lead to one device key. Shared pairs of spellings, marked as equivalent or
 * not, are sent through record decoding, session merging, the sync journal and wear edits. Pairs
 * that are not equivalent take the same path, so folding too much fails just as folding too little
 * does. The last test fixes the canonical form that the comparisons rest on.
 */
#include "base/Json.h"
#include "base/Text.h"
#include "records/ListeningRecord.h"
#include "sessions/ListeningSession.h"
#include "support/EquivalentTexts.h"
#include "sync/DeviceSyncState.h"
#include "wear/WearEdit.h"

#include <gtest/gtest.h>

namespace hushtally {
namespace {

using testing::textSpellings;
using Field = DeviceSyncEntry::Field;

// Goes through JSON so that the device text takes the same way as one read from a file. The texts
// are inserted without escaping, so they must not contain quotes or backslashes. If decoding
// fails, the failure is recorded and an empty record is returned.
ListeningRecord decodedRecord(const std::string& id, const std::string& device, double start, double end) {
    const std::string text = R"({"id":")" + id + R"(","start":)" + std::to_string(start) + R"(,"end":)" +
                             std::to_string(end) + R"(,"device":")" + device + R"("})";
    auto record = Json::decode<ListeningRecord>(text);
    EXPECT_TRUE(record.has_value()) << text;
    return record.value_or(ListeningRecord{});
}

// Time stands still at 1000, below the 5000 that the peer's entry carries in the journal test, so
// the outcome does not depend on when the test runs.
DeviceSyncClock fixedClock() {
    return DeviceSyncClock{[] { return Date{1000}; }, [] { return UUID(UUID::Bytes{}); }};
}

TEST(KeyEquivalence, RecordsOfEitherSpellingAreOneDevice) {
    for (const auto& spelling : textSpellings()) {
        SCOPED_TRACE(spelling.what);
        const auto first = decodedRecord("r1", "mac-output:" + spelling.first, 0, 3600);
        const auto second = decodedRecord("r2", "mac-output:" + spelling.second, 3600, 7200);
        EXPECT_EQ(first.deviceKey() == second.deviceKey(), spelling.equivalent);
        // The second record starts at 3600, exactly where the first ends, so the device key
        // decides whether they join: one session for equivalent spellings and two for the others.
        EXPECT_EQ(SessionBuilder::merge(std::vector{first, second}, true, false).size(), spelling.equivalent ? 1u : 2u);
    }
}

// A described headphone's key counts the bytes of its texts as described (as every machine does), and
// is then composed like every other key.
TEST(KeyEquivalence, DescribedKeysAreComposed) {
    struct Case {
        const char* what;
        std::string manufacturer;
        std::string model;
        std::string expected;
    };
    const Case cases[] = {
        {"composed", "K\u00f6lner", "Caf\u00e9", "hkdevice:7:k\u00f6lner|5:caf\u00e9"},
        {"decomposed", "Ko\u0308lner", "Cafe\u0301", "hkdevice:8:k\u00f6lner|6:caf\u00e9"},
        {"Hangul jamo", "\u1112\u1161\u11ab", "X", "hkdevice:9:\ud55c|1:x"},
        {"angstrom sign", "\u212b", "Y", "hkdevice:2:\u00e5|1:y"},
        {"marks out of order", "q\u0307\u0323", "Z", "hkdevice:5:q\u0323\u0307|1:z"},
    };
    for (const auto& c : cases) {
        const HeadphoneDevice described{"Buds", c.manufacturer, c.model, std::nullopt, std::nullopt};
        EXPECT_EQ(described.id(), c.expected) << c.what;
    }
}

TEST(KeyEquivalence, JournalEntriesOfEitherSpellingAreOne) {
    // The two payloads differ so that the surviving one tells whose edit was kept.
    const Bytes older{1};
    const Bytes newer{2};
    for (const auto& spelling : textSpellings()) {
        SCOPED_TRACE(spelling.what);
        const std::string firstKey = "hkdevice:" + spelling.first;
        const std::string secondKey = "hkdevice:" + spelling.second;
        EXPECT_EQ(DeviceSyncEntry::id(Field::name, firstKey) == DeviceSyncEntry::id(Field::name, secondKey),
                  spelling.equivalent);

        // A local edit, then a newer one from a peer that spells the key the other way.
        DeviceSyncState state;
        state.set(Field::name, firstKey, older, false, Date::distantPast(), fixedClock());
        // merge() reports a change in both cases: the peer's entry either replaces the older one
        // under the same id or is added under its own.
        EXPECT_TRUE(state.merge(DeviceSyncEntry{Field::name, secondKey, Date{5000}, "peer", newer}));
        EXPECT_EQ(state.entries.size(), spelling.equivalent ? 1u : 2u);
        // The entry is looked up by the first spelling. It holds the peer's payload if the
        // spellings are one key, and otherwise the local edit is untouched.
        EXPECT_EQ(state.entries.at(DeviceSyncEntry::id(Field::name, firstKey)).payload,
                  spelling.equivalent ? newer : older);

        // A stored journal written with the other spelling is found under either.
        const std::string stored = R"({"schemaVersion":1,"entries":{"name:)" + secondKey +
                                   R"(":{"field":"name","key":")" + secondKey +
                                   R"(","modified":5,"revision":"r","payload":"AQ=="}}})";
        const auto decoded = Json::decode<DeviceSyncState>(stored);
        ASSERT_TRUE(decoded.has_value());
        const auto found = decoded->entries.find(DeviceSyncEntry::id(Field::name, firstKey));
        // An assertion, because the iterator is dereferenced below and must not be the end.
        ASSERT_EQ(found != decoded->entries.end(), spelling.equivalent);
        if (spelling.equivalent) {
            // The member inside the entry is made canonical as well as the id it is filed under,
            // so code that reads the key from an entry gets the same text.
            EXPECT_EQ(found->second.key, Text::canonical(firstKey));
        }

        // A wear edit names its device by key too, and its decoder has to bring that key to the
        // same form for the comparison to hold.
        const auto edit = Json::decode<WearEdit>(R"({"start":0,"end":60,"isListening":true,)"
                                                 R"("assignedDevice":{"key":")" + secondKey + R"("}})");
        ASSERT_TRUE(edit.has_value());
        EXPECT_EQ(edit->assignedDevice->key == Text::canonical(firstKey), spelling.equivalent);
    }
}

TEST(KeyEquivalence, CanonicalFormsAreComposedAndLeaveComposedTextsAlone) {
    struct Case {
        const char* what;
        std::string text;
        std::string expected;
    };
    // Composition joins and reorders marks but does not replace compatibility characters, so the
    // fi ligature stays. The literal "a\xff" "b" is split because b is a hex digit and would
    // otherwise be read as part of the escape. Ill-formed bytes pass through unchanged.
    const Case cases[] = {
        {"ASCII", "mac-output:alsa_output.usb", "mac-output:alsa_output.usb"},
        {"decomposed é", "Cafe\u0301", "Caf\u00e9"},
        {"angstrom sign", "\u212b", "\u00c5"},
        {"Hangul jamo", "\u1112\u1161\u11ab", "\ud55c"},
        {"marks reordered", "q\u0307\u0323", "q\u0323\u0307"},
        {"compatibility form kept", "\ufb01", "\ufb01"},
        {"ill-formed bytes kept", "a\xff" "b", "a\xff" "b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text::canonical(c.text), c.expected) << c.what;
        // isCanonical has to agree with canonical: it is true exactly for the texts that canonical
        // leaves as they are.
        EXPECT_EQ(Text::isCanonical(c.text), c.text == c.expected) << c.what;
    }
}

}  // namespace
}  // namespace hushtally
