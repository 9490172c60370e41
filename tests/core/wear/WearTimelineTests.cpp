/*
 * Checks how a wear timeline is built from main records, secondary records and the user's edits up
 * to a cut-off time. The expected results follow the order of the work: secondary records first
 * fill the gaps between main ones, then the edits act one after another on that result, cutting
 * time away or filling it. Most tests reduce the records to id, start and end and compare them
 * with a table. Ids matter as much as times, because they are derived from the starts and show
 * which record a piece was cut from. Separate tests look at the devices of filled records and at
 * the final flag.
 */
#include "wear/WearTimeline.h"

#include "core/support/RecordSpans.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace hushtally {
namespace {

using fixtures::secondsOf;
using fixtures::Span;
using fixtures::spans;

// 2024-05-01 00:00:00 UTC: 736214400 s after 2001-01-01.
constexpr double dayStart = 736214400;

Date at(int hour, int minute = 0) { return Date{dayStart + hour * 3600.0 + minute * 60.0}; }

// Two different headphones, so that a neighbour of the other kind makes the device of a filled gap
// ambiguous.
const HeadphoneDevice headphoneH{"H", std::string("Acme"), std::string("H1")};
const HeadphoneDevice headphoneK{"K", std::string("Acme"), std::string("K1")};

// The level and the source fields are filled in so that a test can tell a measured record from a
// manual one, which must have none of them. The device is given through its description; the
// device field itself stays unset.
ListeningRecord record(std::string id, Date start, Date end, std::optional<HeadphoneDevice> device = std::nullopt) {
    ListeningRecord made{.id = std::move(id), .start = start, .end = end, .decibels = 70.0};
    if (device) {
        made.deviceInfo = *device;
    }
    made.sourceProductType = std::string("iPhone15,2");
    made.sourceName = std::string("Phone");
    return made;
}

WearEdit listening(Date start, Date end, std::optional<WearEdit::Device> device = std::nullopt) {
    return WearEdit{start, end, true, std::move(device)};
}

WearEdit notListening(Date start, Date end) { return WearEdit{start, end, false, std::nullopt}; }

// A record that went through the timeline is named after its start, not after the id it came with:
// "main" from 100 to 200 returns as session-fragment-100.0.
Span fragment(Date start, Date end) { return Span{"session-fragment-" + secondsOf(start), start, end}; }
// The start is that of the filled stretch, not of the edit, so one edit around a record gives two
// manual records with different ids.
Span manual(Date start, Date end) { return Span{"manual-" + secondsOf(start), start, end}; }
// A part of the record with the given id, named after the part's start.
Span part(const std::string& id, Date start, Date end) { return Span{id + "-" + secondsOf(start), start, end}; }
std::string fragmentId(Date start) { return "session-fragment-" + secondsOf(start); }

// One row of a table: main records, secondary records under adding, edits in the order they act,
// and the spans expected in time order.
struct Case {
    std::string name;
    std::vector<ListeningRecord> records;
    std::vector<ListeningRecord> adding;
    std::vector<WearEdit> edits;
    std::vector<Span> expected;
    // Late enough that nothing in these tables is cut off; rows that test the cut-off set their
    // own.
    Date through = at(23);
};

// Runs the rows and also demands the final flag on every record. An empty result passes that
// second check, so for such rows only the spans say anything.
void expectTimelines(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        const auto result = WearTimeline::applying(c.edits, c.records, c.adding, c.through);
        EXPECT_EQ(spans(result), c.expected) << c.name;
        EXPECT_TRUE(std::all_of(result.begin(), result.end(), [](const auto& made) {
            return made.wearTimeIsFinal == true;
        })) << c.name;
    }
}

// With nothing to merge and nothing to apply, the input returns untouched: out of order,
// overlapping, with its own ids, with a false final flag, and with a record that starts at 12
// despite the cut-off at 10. Any edit or secondary record ends this special treatment.
TEST(WearTimeline, WithoutEditsOrSecondaryRecordsTheRecordsComeBackAsGiven) {
    auto late = record("late", at(12), at(13));
    late.wearTimeIsFinal = false;
    const std::vector<ListeningRecord> records{late, record("a", at(9), at(11)), record("b", at(10), at(10, 30))};
    EXPECT_EQ(WearTimeline::applying({}, records, {}, at(10)), records);
}

// Secondary time counts where no main record lies. A record from 50 to 250 around a main one from
// 100 to 200 leaves 50–100 and 200–250, and each piece adds its own start to the id of the whole.
// The suffix appears even when the start did not move: 500–650, cut at 600, becomes
// session-fragment-500.0-500.0. In the last row both lists use one id, yet the secondary record
// still supplies 200–300.
TEST(WearTimeline, SecondaryRecordsCountOnlyWhereTheMainOnesLeaveGaps) {
    const std::string secondary50 = "session-fragment-50.0";
    expectTimelines({
        {"one main record inside a secondary one",
         {record("main", Date{100}, Date{200})},
         {record("phone", Date{50}, Date{250})},
         {},
         {part(secondary50, Date{50}, Date{100}), Span{"session-fragment-100.0", Date{100}, Date{200}},
          part(secondary50, Date{200}, Date{250})}},
        {"a secondary record wholly covered contributes nothing",
         {record("main", Date{100}, Date{200})},
         {record("phone", Date{120}, Date{200})},
         {},
         {Span{"session-fragment-100.0", Date{100}, Date{200}}}},
        {"several of each: one forward walk",
         {record("m1", Date{100}, Date{200}), record("m2", Date{300}, Date{400}), record("m3", Date{600}, Date{700})},
         {record("s1", Date{150}, Date{350}), record("s2", Date{380}, Date{500}), record("s3", Date{500}, Date{650})},
         {},
         {Span{"session-fragment-100.0", Date{100}, Date{200}},
          Span{"session-fragment-150.0-200.0", Date{200}, Date{300}},
          Span{"session-fragment-300.0", Date{300}, Date{400}},
          Span{"session-fragment-380.0-400.0", Date{400}, Date{500}},
          Span{"session-fragment-500.0-500.0", Date{500}, Date{600}},
          Span{"session-fragment-600.0", Date{600}, Date{700}}}},
        {"main records sharing an id count once; an id shared with a secondary record removes nothing",
         {record("same", Date{100}, Date{150}), record("same", Date{100}, Date{200})},
         {record("same", Date{100}, Date{300})},
         {},
         {Span{"session-fragment-100.0", Date{100}, Date{200}}, part("session-fragment-100.0", Date{200}, Date{300})}},
    });
}

// Follows one main record inside a longer secondary one through both kinds of edit.
TEST(WearTimeline, IdsOfTheWorkedExample) {
    const std::vector<ListeningRecord> main{record("main", Date{100}, Date{200})};
    const std::vector<ListeningRecord> secondary{record("phone", Date{50}, Date{250})};
    // The spans hold ids and bounds alone, so each call can be compared with a short literal list.
    const auto timeline = [&](std::vector<WearEdit> edits) {
        return spans(WearTimeline::applying(edits, main, secondary, at(23)));
    };
    // The secondary record covers 130–160 as well, but it was merged before the edit acted, so
    // what the user removed does not come back. The main record splits into 100–130 and 160–200.
    EXPECT_EQ(timeline({notListening(Date{130}, Date{160})}),
              (std::vector<Span>{
                  {"session-fragment-50.0-50.0", Date{50}, Date{100}},
                  {"session-fragment-100.0-100.0", Date{100}, Date{130}},
                  {"session-fragment-100.0-160.0", Date{160}, Date{200}},
                  {"session-fragment-50.0-200.0", Date{200}, Date{250}},
              }))
        << "the hole is not refilled from the secondary record";
    // The edit lies apart from the records, so the main one stays uncut and keeps its id without a
    // suffix, while the pieces of the secondary one keep theirs.
    const std::vector<Span> filled{
        {"session-fragment-50.0-50.0", Date{50}, Date{100}},
        {"session-fragment-100.0", Date{100}, Date{200}},
        {"session-fragment-50.0-200.0", Date{200}, Date{250}},
        {"manual-300.0", Date{300}, Date{400}},
    };
    EXPECT_EQ(timeline({listening(Date{300}, Date{400})}), filled);
}

// A cut keeps what lies before and after the edit, so a record from 9 to 12 leaves 9–10 and 11–12.
// The cut-off applies to records and edits alike: at 11:30 an edit from 11 to 13 acts for half an
// hour, and the record ends at 11. An edit past the cut-off does nothing, but its presence still
// has the records renamed. Suffixes pile up with each cut: the piece from 130 to 200, cut at
// 150–160, gives ids ending in 130.0-130.0 and 130.0-160.0.
TEST(WearTimeline, NotListeningCutsAwayWhatItCovers) {
    const auto edit = notListening(at(10), at(11));
    expectTimelines({
        {"the part before stays",
         {record("r", at(9, 30), at(10, 30))},
         {},
         {edit},
         {part(fragmentId(at(9, 30)), at(9, 30), at(10))}},
        {"a record inside goes", {record("r", at(10, 15), at(10, 45))}, {}, {edit}, {}},
        {"a record around keeps both ends",
         {record("r", at(9), at(12))},
         {},
         {edit},
         {part(fragmentId(at(9)), at(9), at(10)), part(fragmentId(at(9)), at(11), at(12))}},
        {"a touching record stays whole", {record("r", at(9), at(10))}, {}, {edit}, {fragment(at(9), at(10))}},
        {"an edit at or after the cut-off does nothing, yet the records are fitted",
         {record("r", at(9), at(12))},
         {},
         {notListening(at(12), at(13))},
         {fragment(at(9), at(12))},
         at(12)},
        {"an edit open at the cut-off acts up to it",
         {record("r", at(9), at(12))},
         {},
         {notListening(at(11), at(13))},
         {part(fragmentId(at(9)), at(9), at(11))},
         at(11, 30)},
        {"nothing before the cut-off: empty", {record("r", at(9), at(12))}, {}, {edit}, {}, at(9)},
        {"remainders of a remainder of a secondary part nest their ids",
         {record("main", Date{100}, Date{130})},
         {record("phone", Date{100}, Date{200})},
         {notListening(Date{150}, Date{160})},
         {Span{"session-fragment-100.0", Date{100}, Date{130}},
          Span{"session-fragment-100.0-130.0-130.0", Date{130}, Date{150}},
          Span{"session-fragment-100.0-130.0-160.0", Date{160}, Date{200}}}},
    });
}

// Filling leaves existing records as they are and adds manual ones around them: with a record at
// 10:15–10:30, an edit from 10 to 11 adds 10–10:15 and 10:30–11. Edits act in list order, so a
// later not-listening edit removes manual records as well, and a later listening edit fills a hole
// as one piece. A manual record cut at 130–160 keeps its prefix in both remainders, which is how
// it is still recognised as manual.
TEST(WearTimeline, ListeningFillsWhatNoRecordCovers) {
    expectTimelines({
        {"no records", {}, {}, {listening(at(10), at(11))}, {manual(at(10), at(11))}, at(12)},
        {"cut off", {}, {}, {listening(at(10), at(11))}, {manual(at(10), at(10, 30))}, at(10, 30)},
        {"around a record",
         {record("r", at(10, 15), at(10, 30), headphoneH)},
         {},
         {listening(at(10), at(11))},
         {manual(at(10), at(10, 15)), fragment(at(10, 15), at(10, 30)), manual(at(10, 30), at(11))}},
        {"listening, then not listening: nothing survives",
         {record("r", at(10, 15), at(10, 30), headphoneH)},
         {},
         {listening(at(10), at(11)), notListening(at(10), at(11))},
         {}},
        {"not listening, then listening: the hole is filled",
         {record("r", at(10, 15), at(10, 30), headphoneH)},
         {},
         {notListening(at(10), at(11)), listening(at(10), at(11))},
         {manual(at(10), at(11))}},
        {"a remainder of a manual record keeps the prefix",
         {},
         {},
         {listening(Date{100}, Date{200}), notListening(Date{130}, Date{160})},
         {Span{"manual-100.0-100.0", Date{100}, Date{130}}, Span{"manual-100.0-160.0", Date{160}, Date{200}}}},
    });
}

// The fields after the assigned device give what is expected of the manual records; records that
// were already there are checked separately in the test.
struct DeviceCase {
    std::string name;
    std::vector<ListeningRecord> records;
    std::optional<WearEdit::Device> assigned;
    // Of every manual record.
    std::optional<std::string> device;
    // Empty when the device is known by its key alone, or not at all.
    std::optional<HeadphoneDevice> deviceInfo;
    std::string deviceKey;
};

// An assigned device wins; without one, the neighbours must agree on a single headphone. The
// choice holds for the whole edit: with K touching at 10, the stretch from 10:30 to 11 gets no
// device either, although H is its nearest neighbour.
TEST(WearTimeline, DeviceOfManualRecords) {
    const auto recordH = record("h", at(10, 15), at(10, 30), headphoneH);
    // A key without a description: the records get the device but no deviceInfo, and their
    // deviceKey falls back on that device.
    const WearEdit::Device assignedK{headphoneK.id(), std::nullopt};
    // The key and the description disagree on purpose. The device field keeps "some key", while
    // deviceKey follows the description and returns K's id.
    const WearEdit::Device describedOtherwise{"some key", headphoneK};
    const std::vector<DeviceCase> cases{
        {"from the only neighbour", {recordH}, std::nullopt, headphoneH.id(), headphoneH, headphoneH.id()},
        {"none without neighbours", {}, std::nullopt, std::nullopt, std::nullopt, "未知设备"},
        {"none when a record of another headphone touches the start",
         {recordH, record("k", at(9, 50), at(10), headphoneK)},
         std::nullopt,
         std::nullopt,
         std::nullopt,
         "未知设备"},
        {"none when one touches the end",
         {recordH, record("k", at(11), at(11, 10), headphoneK)},
         std::nullopt,
         std::nullopt,
         std::nullopt,
         "未知设备"},
        {"an assigned device wins over the neighbours",
         {recordH, record("k", at(11), at(11, 10), headphoneK)},
         assignedK,
         headphoneK.id(),
         std::nullopt,
         headphoneK.id()},
        {"an assigned description decides the key",
         {recordH},
         describedOtherwise,
         "some key",
         headphoneK,
         headphoneK.id()},
        {"the unspecified device", {recordH}, WearEdit::Device::unspecified(), "未知设备", std::nullopt, "未知设备"},
    };
    for (const auto& c : cases) {
        const std::vector<WearEdit> edits{listening(at(10), at(11), c.assigned)};
        const auto result = WearTimeline::applying(edits, c.records, {}, at(23));
        // Counted so that a result without any manual record fails instead of passing the loop
        // unchecked.
        std::size_t manualCount = 0;
        for (const auto& made : result) {
            if (!WearTimeline::isManual(made)) {
                continue;
            }
            ++manualCount;
            EXPECT_EQ(made.device.optional(), c.device) << c.name;
            EXPECT_EQ(made.deviceInfo.optional(), c.deviceInfo) << c.name;
            EXPECT_EQ(made.deviceKey(), c.deviceKey) << c.name;
            // Nothing was measured in a filled stretch, so it must have no level and no source,
            // not even those of the neighbour that gave it its device.
            EXPECT_FALSE(made.decibels) << c.name;
            EXPECT_FALSE(made.sourceProductType || made.sourceName || made.sourceBundleIdentifier ||
                         made.sourceVersion || made.sourceOSVersion)
                << c.name;
        }
        EXPECT_GT(manualCount, 0u) << c.name;
        for (const auto& made : result) {
            // The record at 10:15 is not cut by any of these edits, so its id has no suffix. Even
            // where an assigned device names K, it must keep H and its measured 70 dB.
            if (made.id == fragmentId(at(10, 15))) {
                EXPECT_EQ(made.deviceInfo, headphoneH) << c.name << ": records already there are not re-keyed";
                EXPECT_EQ(made.decibels, 70.0) << c.name;
            }
        }
    }
}

// Listening edits do not overwrite each other: the first in the list takes 10–11, and the second
// gets just 11–11:30 of its 10:30–11:30. The two touching records stay separate and keep their own
// devices.
TEST(WearTimeline, OverlappingListeningEditsFillOnlyWhatIsLeft) {
    const WearEdit::Device first{"first", std::nullopt};
    const WearEdit::Device second{"second", std::nullopt};
    const std::vector<WearEdit> edits{listening(at(10), at(11), first), listening(at(10, 30), at(11, 30), second)};
    const auto result = WearTimeline::applying(edits, {}, {}, at(23));
    EXPECT_EQ(spans(result), (std::vector<Span>{manual(at(10), at(11)), manual(at(11), at(11, 30))}));
    // Stops the test before the elements are read by index.
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result[0].device, std::string_view("first"));
    EXPECT_EQ(result[1].device, std::string_view("second"));
}

// Cutting 10–11 with an edit from 10:40 to 10:20 would leave 10–10:40 and 10:20–11, which overlap.
// Such edits have no effect, but the record still comes back under its derived id, since the edit
// list is not empty.
TEST(WearTimeline, EditsThatDoNotEndAfterTheyStartAreSkipped) {
    expectTimelines({
        {"a reversed not-listening edit cuts nothing (it would leave two overlapping remainders)",
         {record("r", at(10), at(11))},
         {},
         {notListening(at(10, 40), at(10, 20))},
         {fragment(at(10), at(11))}},
        {"an empty one neither",
         {record("r", at(10), at(11))},
         {},
         {notListening(at(10, 30), at(10, 30))},
         {fragment(at(10), at(11))}},
        {"a reversed listening edit fills nothing",
         {record("r", at(10), at(11))},
         {},
         {listening(at(12), at(11, 30))},
         {fragment(at(10), at(11))}},
    });
}

// The edit does not touch the unfinished record, yet its flag turns true, unlike in the run
// without edits, where the flag stays false.
TEST(WearTimeline, EveryRecordIsFinal) {
    auto unfinished = record("r", at(10), at(11), headphoneH);
    unfinished.wearTimeIsFinal = false;
    const std::vector<ListeningRecord> records{unfinished};
    const std::vector<WearEdit> edits{listening(at(12), at(13))};
    const auto result = WearTimeline::applying(edits, records, {}, at(23));
    // Two results in time order: the record from 10 to 11, then the manual one from 12 to 13.
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result[0].wearTimeIsFinal, true);
    EXPECT_EQ(result[1].wearTimeIsFinal, true);
}

}  // namespace
}  // namespace hushtally
