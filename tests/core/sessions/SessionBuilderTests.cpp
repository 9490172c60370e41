/*
 * Checks fitting, which turns possibly overlapping records into consecutive, non-overlapping ones
 * before they are joined into sessions. Records are cut at one another's ends into fragments,
 * overlaps keep what the covering records do not contradict, and short pauses on one headphone are
 * filled. The table test compares ids and times first and then runs a case's extra check on the
 * fields. fittedIntervals returns a list and forEachFittedInterval hands the same records to a
 * callback; the later tests count the questions put to the cancellation predicate and stop the run
 * at chosen ones.
 */
#include "sessions/SessionBuilder.h"

#include "core/support/RecordSpans.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace hushtally {
namespace {

using fixtures::secondsOf;
using fixtures::Span;
using fixtures::spans;

// 2024-05-01 00:00:00 UTC: 736214400 s after 2001-01-01.
constexpr double dayStart = 736214400;

Date at(int hour, int minute, double second = 0) { return Date{dayStart + hour * 3600.0 + minute * 60.0 + second}; }

const HeadphoneDevice headphoneX{"X", std::string("Acme"), std::string("X1")};
const HeadphoneDevice headphoneY{"Y", std::string("Acme"), std::string("Y1")};

// Cases fill the fields by position, so their order is part of the table. What a case leaves out
// gives a record at 70 dB on headphoneX from one iPhone source, with no final flag.
struct RecordFixture {
    std::string id;
    Date start;
    Date end;
    std::optional<double> decibels = 70.0;
    std::optional<HeadphoneDevice> device = headphoneX;
    std::optional<bool> isFinal;
    std::optional<std::string> source = std::string("iPhone15,2");
};

ListeningRecord make(const RecordFixture& fixture) {
    ListeningRecord record{.id = fixture.id, .start = fixture.start, .end = fixture.end, .decibels = fixture.decibels};
    if (fixture.device) {
        record.deviceInfo = *fixture.device;
    }
    // One text sets the whole source. Two fixtures with different texts differ in product type and
    // name but share the bundle identifier and versions, which lets a test tell dropping a source
    // as a whole from comparing its fields one by one.
    if (fixture.source) {
        record.sourceProductType = *fixture.source;
        record.sourceName = std::string("Phone of ") + *fixture.source;
        record.sourceBundleIdentifier = std::string("com.example.health");
        record.sourceVersion = std::string("17.4");
        record.sourceOSVersion = std::string("17.4.1");
    }
    record.wearTimeIsFinal = fixture.isFinal;
    return record;
}

// A fragment is named after the start it had before being clipped to the interval. For a record
// from 8:59:30 seen through 9:00 to 10:00 the id holds 8:59:30 while the span starts at 9:00.
Span fragment(Date unclippedStart, Date start, Date end) {
    return Span{"session-fragment-" + secondsOf(unclippedStart), start, end};
}
Span fragment(Date start, Date end) { return fragment(start, start, end); }
// A filler is named after the end of the fragment before it, again unclipped: a pause from 8:59:40
// to 9:00:10 keeps 8:59:40 in its id although the interval starts at 9:00.
Span gapFiller(Date previousEnd, Date start, Date end) {
    return Span{"wear-gap-" + secondsOf(previousEnd), start, end};
}
Span gapFiller(Date start, Date end) { return gapFiller(start, start, end); }

const DateInterval nineToTen = DateInterval::between(at(9, 0), at(10, 0));
const DateInterval tenToEleven = DateInterval::between(at(10, 0), at(11, 0));

struct Case {
    std::string name;
    std::vector<RecordFixture> records;
    std::vector<Span> expected;
    DateInterval interval = nineToTen;
    Date through = Date::distantFuture();
    std::function<void(const std::vector<ListeningRecord>&)> check = {};
};

TEST(Fitting, EdgeCases) {
    // Fitting works on a window that reaches 60 s beyond the interval on both sides but not past
    // through; for 9:00 to 10:00 that is 8:59 to 10:01, or 8:59 to 9:30 when through is 9:30. The
    // margin equals the longest pause that is filled, so a filler reaching into the interval finds
    // its neighbour there. Results are clipped to the interval afterwards.
    const std::vector<Case> cases{
        {"back to back: two fragments, no gap filler",
         {{"a", at(9, 0), at(9, 10)}, {"b", at(9, 10), at(9, 20)}},
         {fragment(at(9, 0), at(9, 10)), fragment(at(9, 10), at(9, 20))}},
        {"a gap of 30 s is bridged without a level",
         {{"a", at(9, 0), at(9, 10)}, {"b", at(9, 10, 30), at(9, 20)}},
         {fragment(at(9, 0), at(9, 10)), gapFiller(at(9, 10), at(9, 10, 30)), fragment(at(9, 10, 30), at(9, 20))},
         nineToTen,
         Date::distantFuture(),
         [](const auto& fitted) {
             EXPECT_FALSE(fitted[1].decibels);
             EXPECT_EQ(fitted[1].deviceInfo, headphoneX);
             EXPECT_FALSE(fitted[1].wearTimeIsFinal);
         }},
        {"a gap of exactly 60 s is bridged",
         {{"a", at(9, 0), at(9, 10)}, {"b", at(9, 11), at(9, 20)}},
         {fragment(at(9, 0), at(9, 10)), gapFiller(at(9, 10), at(9, 11)), fragment(at(9, 11), at(9, 20))}},
        {"a gap of 60.5 s is not",
         {{"a", at(9, 0), at(9, 10)}, {"b", at(9, 11, 0.5), at(9, 20)}},
         {fragment(at(9, 0), at(9, 10)),
          Span{"session-fragment-736247460.5", at(9, 11, 0.5), at(9, 20)}}},
        {"no gap filler after a final fragment",
         {{"a", at(9, 0), at(9, 10), 70.0, headphoneX, true}, {"b", at(9, 10, 30), at(9, 20)}},
         {fragment(at(9, 0), at(9, 10)), fragment(at(9, 10, 30), at(9, 20))}},
        {"no gap filler before a final fragment",
         {{"a", at(9, 0), at(9, 10)}, {"b", at(9, 10, 30), at(9, 20), 70.0, headphoneX, true}},
         {fragment(at(9, 0), at(9, 10)), fragment(at(9, 10, 30), at(9, 20))}},
        {"no gap filler for the unknown device",
         {{"a", at(9, 0), at(9, 10), 70.0, std::nullopt}, {"b", at(9, 10, 30), at(9, 20), 70.0, std::nullopt}},
         {fragment(at(9, 0), at(9, 10)), fragment(at(9, 10, 30), at(9, 20))}},
        {"no gap filler between two headphones",
         {{"a", at(9, 0), at(9, 10)}, {"b", at(9, 10, 30), at(9, 20), 70.0, headphoneY}},
         {fragment(at(9, 0), at(9, 10)), fragment(at(9, 10, 30), at(9, 20))}},
        {"a gap filler between two sources carries no source fields",
         {{"a", at(9, 0), at(9, 10)}, {"b", at(9, 10, 30), at(9, 20), 70.0, headphoneX, std::nullopt, "Mac14,2"}},
         {fragment(at(9, 0), at(9, 10)), gapFiller(at(9, 10), at(9, 10, 30)), fragment(at(9, 10, 30), at(9, 20))},
         nineToTen,
         Date::distantFuture(),
         [](const auto& fitted) {
             // The neighbours are on one headphone, so the pause is filled, but their sources
             // differ and naming either would credit it wrongly.
             EXPECT_FALSE(fitted[1].sourceProductType);
             EXPECT_FALSE(fitted[1].sourceName);
         }},
        {"a gap filler between one source carries its product type and name only",
         {{"a", at(9, 0), at(9, 10)}, {"b", at(9, 10, 30), at(9, 20)}},
         {fragment(at(9, 0), at(9, 10)), gapFiller(at(9, 10), at(9, 10, 30)), fragment(at(9, 10, 30), at(9, 20))},
         nineToTen,
         Date::distantFuture(),
         [](const auto& fitted) {
             // Both neighbours name the same source, yet the filler takes over just the two fields
             // that playback sources are built from.
             EXPECT_EQ(fitted[1].sourceProductType, std::string("iPhone15,2"));
             EXPECT_EQ(fitted[1].sourceName, std::string("Phone of iPhone15,2"));
             EXPECT_FALSE(fitted[1].sourceBundleIdentifier);
             EXPECT_FALSE(fitted[1].sourceVersion);
             EXPECT_FALSE(fitted[1].sourceOSVersion);
         }},
        {"an overlap of two headphones is credited to neither and keeps the common level",
         {{"a", at(10, 0), at(10, 30)}, {"b", at(10, 10), at(10, 20), 70.0, headphoneY, std::nullopt, "Mac14,2"}},
         {fragment(at(10, 0), at(10, 10)), fragment(at(10, 10), at(10, 20)), fragment(at(10, 20), at(10, 30))},
         tenToEleven,
         Date::distantFuture(),
         [](const auto& fitted) {
             // From 10:10 to 10:20 records of both headphones apply. The two device fields stay
             // empty, which makes deviceKey fall back to the unknown key; the level survives
             // because both records say 70 dB.
             EXPECT_FALSE(fitted[1].device);
             EXPECT_FALSE(fitted[1].deviceInfo);
             EXPECT_EQ(fitted[1].deviceKey(), ListeningRecord::unknownDeviceKey);
             EXPECT_EQ(fitted[1].decibels, 70.0);
             EXPECT_FALSE(fitted[1].sourceProductType) << "two sources";
             // Both records carry the same bundle identifier, but the source is dropped as a whole
             // when its product type and name differ.
             EXPECT_FALSE(fitted[1].sourceBundleIdentifier);
             EXPECT_EQ(fitted[0].deviceInfo, headphoneX);
             EXPECT_EQ(fitted[0].sourceBundleIdentifier, std::string("com.example.health"));
         }},
        {"two distinct levels give none",
         {{"a", at(10, 0), at(10, 30)}, {"b", at(10, 10), at(10, 20), 80.0, headphoneY}},
         {fragment(at(10, 0), at(10, 10)), fragment(at(10, 10), at(10, 20)), fragment(at(10, 20), at(10, 30))},
         tenToEleven,
         Date::distantFuture(),
         [](const auto& fitted) {
             // 70 and 80 dB are neither averaged nor ranked; a disagreement leaves the level
             // absent.
             EXPECT_FALSE(fitted[1].decibels);
             EXPECT_EQ(fitted[1].sourceProductType, std::string("iPhone15,2")) << "one source";
         }},
        {"a record without a level leaves the other's",
         {{"a", at(10, 0), at(10, 30)}, {"b", at(10, 10), at(10, 20), std::nullopt, headphoneY}},
         {fragment(at(10, 0), at(10, 10)), fragment(at(10, 10), at(10, 20)), fragment(at(10, 20), at(10, 30))},
         tenToEleven,
         Date::distantFuture(),
         [](const auto& fitted) { EXPECT_EQ(fitted[1].decibels, 70.0); }},
        {"one key, two descriptions: the overlap takes the one ending later",
         {{"a", at(9, 0), at(9, 20), 70.0, HeadphoneDevice{"Left name", std::string("Acme"), std::string("X1")}},
          {"b", at(9, 10), at(9, 30), 70.0, HeadphoneDevice{"Right name", std::string("Acme"), std::string("X1")}},
          {"c", at(9, 40), at(9, 50), 70.0, HeadphoneDevice{"Long name", std::string("Acme"), std::string("X1")}},
          {"d", at(9, 40), at(9, 45), 70.0, HeadphoneDevice{"Short name", std::string("Acme"), std::string("X1")}}},
         {fragment(at(9, 0), at(9, 10)), fragment(at(9, 10), at(9, 20)), fragment(at(9, 20), at(9, 30)),
          fragment(at(9, 40), at(9, 45)), fragment(at(9, 45), at(9, 50))},
         nineToTen,
         Date::distantFuture(),
         [](const auto& fitted) {
             // From 9:10 to 9:20 the record ending at 9:30 wins over the one ending at 9:20, and
             // from 9:40 to 9:45 the one ending at 9:50 wins. The winner is listed second in the
             // first pair and first in the second, so input order cannot explain both.
             EXPECT_EQ(fitted[1].deviceInfo->name, "Right name");
             EXPECT_EQ(fitted[3].deviceInfo->name, "Long name");
         }},
        {"levels outside 0 to 200 dB are dropped, the ends kept",
         {{"a", at(9, 0), at(9, 10), 250.0},
          {"b", at(9, 10), at(9, 20), -1.0},
          {"c", at(9, 20), at(9, 30), 0.0},
          {"d", at(9, 30), at(9, 40), 200.0}},
         {fragment(at(9, 0), at(9, 10)), fragment(at(9, 10), at(9, 20)), fragment(at(9, 20), at(9, 30)),
          fragment(at(9, 30), at(9, 40))},
         nineToTen,
         Date::distantFuture(),
         [](const auto& fitted) {
             // A level out of range is removed without removing the listening time. The bounds
             // belong to the range: 0 and 200 dB are kept, 250 and -1 are not.
             EXPECT_FALSE(fitted[0].decibels);
             EXPECT_FALSE(fitted[1].decibels);
             EXPECT_EQ(fitted[2].decibels, 0.0);
             EXPECT_EQ(fitted[3].decibels, 200.0);
         }},
        {"a level out of range takes no part in the distinct levels of an overlap",
         {{"a", at(9, 0), at(9, 20), 250.0}, {"b", at(9, 10), at(9, 20), 75.0}},
         {fragment(at(9, 0), at(9, 10)), fragment(at(9, 10), at(9, 20))},
         nineToTen,
         Date::distantFuture(),
         [](const auto& fitted) { EXPECT_EQ(fitted[1].decibels, 75.0); }},
        {"false final flags become absent; true ones stay where all agree",
         {{"a", at(9, 0), at(9, 10), 70.0, headphoneX, false},
          {"b", at(9, 20), at(9, 40), 70.0, headphoneX, true},
          {"c", at(9, 30), at(9, 40), 70.0, headphoneX, true},
          {"d", at(9, 30), at(9, 35), 70.0, headphoneX, false}},
         {fragment(at(9, 0), at(9, 10)), fragment(at(9, 20), at(9, 30)), fragment(at(9, 30), at(9, 35)),
          fragment(at(9, 35), at(9, 40))},
         nineToTen,
         Date::distantFuture(),
         [](const auto& fitted) {
             // The flag survives where the covering records are all true. From 9:30 to 9:35
             // records b and c say true and d says false, so it is absent; from 9:35 d has ended
             // and true returns.
             EXPECT_FALSE(fitted[0].wearTimeIsFinal);
             EXPECT_EQ(fitted[1].wearTimeIsFinal, true);
             EXPECT_FALSE(fitted[2].wearTimeIsFinal);
             EXPECT_EQ(fitted[3].wearTimeIsFinal, true);
         }},
        {"a repeated id keeps the last occurrence",
         {{"same", at(9, 0), at(9, 10)}, {"other", at(9, 40), at(9, 50)}, {"same", at(9, 20), at(9, 30)}},
         {fragment(at(9, 20), at(9, 30)), fragment(at(9, 40), at(9, 50))}},
        {"a record across the interval's start keeps its own start in the id",
         {{"a", at(8, 59, 30), at(9, 0, 30)}},
         {fragment(at(8, 59, 30), at(9, 0), at(9, 0, 30))}},
        {"a record from before the window starts its fragment at the window's start",
         {{"a", at(8, 50), at(9, 5)}},
         {fragment(at(8, 59), at(9, 0), at(9, 5))}},
        {"a gap filler across the interval's start is clipped; its neighbour in the margin decides",
         {{"a", at(8, 58), at(8, 59, 40)}, {"b", at(9, 0, 10), at(9, 10)}},
         {gapFiller(at(8, 59, 40), at(9, 0), at(9, 0, 10)), fragment(at(9, 0, 10), at(9, 10))}},
        {"a gap filler across the interval's end is clipped",
         {{"a", at(9, 50), at(9, 59, 50)}, {"b", at(10, 0, 30), at(10, 5)}},
         {fragment(at(9, 50), at(9, 59, 50)), gapFiller(at(9, 59, 50), at(9, 59, 50), at(10, 0))}},
        {"nothing after through; the window ends at through, so no gap filler reaches past it",
         {{"a", at(9, 0), at(9, 29, 50)}, {"b", at(9, 30, 20), at(9, 40)}},
         {fragment(at(9, 0), at(9, 29, 50))},
         nineToTen,
         at(9, 30)},
        {"a record across through is cut there",
         {{"a", at(9, 25), at(9, 45)}},
         {fragment(at(9, 25), at(9, 30))},
         nineToTen,
         at(9, 30)},
        {"through at the interval's start gives nothing", {{"a", at(9, 0), at(9, 10)}}, {}, nineToTen, at(9, 0)},
        {"an empty interval gives nothing", {{"a", at(9, 0), at(9, 10)}}, {}, DateInterval{at(9, 0), 0}},
        {"zero-length and reversed records take no part", {{"a", at(9, 0), at(9, 0)}, {"b", at(9, 10), at(9, 5)}}, {}},
        {"records outside the window take no part", {{"a", at(8, 0), at(8, 59)}, {"b", at(10, 1), at(10, 30)}}, {}},
        {"fractional seconds in ids",
         {{"a", at(9, 0, 0.25), at(9, 10)}},
         {Span{"session-fragment-736246800.25", at(9, 0, 0.25), at(9, 10)}}},
    };
    for (const auto& c : cases) {
        std::vector<ListeningRecord> records;
        for (const auto& fixture : c.records) {
            records.push_back(make(fixture));
        }
        const auto fitted = SessionBuilder::fittedIntervals(records, c.interval, c.through, Cancellation::never());
        EXPECT_EQ(spans(fitted), c.expected) << c.name;
        // The extra check indexes fitted by position, so it runs just when ids and times match;
        // otherwise a shorter result would be read past its end. The failed comparison is not
        // fatal, and the remaining cases still run.
        if (c.check && spans(fitted) == c.expected) {
            SCOPED_TRACE(c.name);
            c.check(fitted);
        }

        // The same input goes through the callback form, which must finish with true, also for an
        // empty result, and deliver identical records in the same order.
        std::vector<ListeningRecord> delivered;
        EXPECT_TRUE(SessionBuilder::forEachFittedInterval(records, c.interval, c.through, Cancellation::never(),
                                                          [&](ListeningRecord&& r) { delivered.push_back(r); }))
            << c.name;
        EXPECT_EQ(delivered, fitted) << c.name;
    }
}

// The input holds an overlap and a 30 s pause, so cutting and filling are both tried on the
// reversed list. The spans are written out as well, since two equally wrong results would still
// equal each other.
TEST(Fitting, InputOrderDoesNotMatter) {
    std::vector<ListeningRecord> records{
        make({"a", at(9, 0), at(9, 30)}),
        make({"b", at(9, 10), at(9, 20), 70.0, headphoneY}),
        make({"c", at(9, 30, 30), at(9, 45)}),
    };
    const auto inOrder =
        SessionBuilder::fittedIntervals(records, nineToTen, Date::distantFuture(), Cancellation::never());
    std::reverse(records.begin(), records.end());
    EXPECT_EQ(SessionBuilder::fittedIntervals(records, nineToTen, Date::distantFuture(), Cancellation::never()),
              inOrder);
    EXPECT_EQ(spans(inOrder), (std::vector<Span>{fragment(at(9, 0), at(9, 10)), fragment(at(9, 10), at(9, 20)),
                                                 fragment(at(9, 20), at(9, 30)), gapFiller(at(9, 30), at(9, 30, 30)),
                                                 fragment(at(9, 30, 30), at(9, 45))}));
}

// Enough records that every phase polls more than once: 5000 selected records ask before positions 0,
// 2048 and 4096 of the input, before indexed records 1, 2049 and 4097, once after the boundaries,
// before boundaries 0, 2048, …, 8192 of the sweep, and once at the end: 14 questions.
std::vector<ListeningRecord> manyRecords() {
    std::vector<ListeningRecord> records;
    // Each record lasts 5 s and the next begins 5 s after its end, well within the 60 s limit, so
    // a filler joins each neighbouring pair. The last one ends 49995 s into the day, inside the
    // intervals used below.
    for (int i = 0; i < 5000; ++i) {
        records.push_back(make({"r" + std::to_string(i), Date{dayStart + i * 10.0}, Date{dayStart + i * 10.0 + 5}}));
    }
    return records;
}

TEST(FittingCancellation, AsksAtFixedStrides) {
    const auto records = manyRecords();
    const auto interval = DateInterval::between(Date{dayStart}, Date{dayStart + 86400});
    int questions = 0;
    const auto fitted = SessionBuilder::fittedIntervals(records, interval, Date::distantFuture(), [&] {
        ++questions;
        return false;
    });
    // The exact number is pinned, and the tests below use 14 as the position of the last question,
    // so a change to the polling has to be carried over to them.
    EXPECT_EQ(questions, 14);
    EXPECT_EQ(fitted.size(), 9999u) << "5000 fragments and the 4999 gap fillers between them";
}

// A yes to the last question arrives when the work is done. fittedIntervals then throws its list
// away, while the callback has already received the 9999 records and the false return is the one
// sign that the run was cancelled.
TEST(FittingCancellation, SeenOnlyAtTheFinalCheckStillCancels) {
    const auto records = manyRecords();
    const auto interval = DateInterval::between(Date{dayStart}, Date{dayStart + 86400});
    int questions = 0;
    const auto yesAtTheLast = [&] { return ++questions == 14; };

    EXPECT_TRUE(SessionBuilder::fittedIntervals(records, interval, Date::distantFuture(), yesAtTheLast).empty());
    EXPECT_EQ(questions, 14);

    // The predicate captures the counter by reference, so without this reset the second run would
    // count on from 14 and would not be told yes at its last question.
    questions = 0;
    std::size_t delivered = 0;
    EXPECT_FALSE(SessionBuilder::forEachFittedInterval(records, interval, Date::distantFuture(), yesAtTheLast,
                                                       [&](ListeningRecord&&) { ++delivered; }));
    EXPECT_EQ(delivered, 9999u) << "every record was delivered before the final check";
}

// The predicate says yes once, at question cancelAt, and no afterwards. A run that ignored the yes
// and went on asking would therefore show a higher count.
TEST(FittingCancellation, EveryPhaseEndsTheRun) {
    const auto records = manyRecords();
    const auto interval = DateInterval::between(Date{dayStart}, Date{dayStart + 86400});
    for (int cancelAt = 1; cancelAt <= 14; ++cancelAt) {
        int questions = 0;
        std::size_t delivered = 0;
        const bool finished = SessionBuilder::forEachFittedInterval(
            records, interval, Date::distantFuture(), [&] { return ++questions == cancelAt; },
            [&](ListeningRecord&&) { ++delivered; });
        EXPECT_FALSE(finished) << cancelAt;
        EXPECT_EQ(questions, cancelAt) << "no question after the yes";
        // An equivalence, so it fails both ways: for 1 to 9 nothing may have been delivered, and
        // for 10 to 14 something must have been.
        EXPECT_EQ(delivered == 0, cancelAt <= 9) << cancelAt << ": nothing is delivered before the sweep";
    }
}

TEST(FittingCancellation, StopTokenAdapter) {
    const std::vector<ListeningRecord> records{make({"a", at(9, 0), at(9, 10)})};
    std::stop_source source;
    // The token shares its state with source, so this one predicate answers no before request_stop
    // and yes after it, without being rebuilt.
    const auto cancellation = Cancellation::whenStopRequested(source.get_token());
    EXPECT_EQ(SessionBuilder::fittedIntervals(records, nineToTen, Date::distantFuture(), cancellation).size(), 1u);
    source.request_stop();
    EXPECT_TRUE(SessionBuilder::fittedIntervals(records, nineToTen, Date::distantFuture(), cancellation).empty());
    // With no records a finished run would also deliver nothing; the false return tells
    // cancellation from an empty result, which the list form cannot do.
    EXPECT_FALSE(SessionBuilder::forEachFittedInterval({}, nineToTen, Date::distantFuture(), cancellation,
                                                       [](ListeningRecord&&) {}));
}

}  // namespace
}  // namespace hushtally
