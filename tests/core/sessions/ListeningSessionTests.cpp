/*
 * Checks how listening records are joined into sessions and how a session describes and serialises
 * itself. Records made by small helpers go straight to SessionBuilder::merge, or one at a time to
 * the accumulator and boundary objects, which remember what came before, so the order of calls
 * decides their answers. One test goes through SessionBuilder::make to show that overlaps are cut
 * before joining. The last tests build sessions by hand and pin their id, interval and JSON text.
 */
#include "sessions/ListeningSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace hushtally {
namespace {

// 2024-05-01 00:00:00 UTC: 736214400 s after 2001-01-01.
constexpr double dayStart = 736214400;

Date at(int hour, int minute, double second = 0) { return Date{dayStart + hour * 3600.0 + minute * 60.0 + second}; }

const HeadphoneDevice headphoneX{"X", std::string("Acme"), std::string("X1")};
const HeadphoneDevice headphoneY{"Y", std::string("Acme"), std::string("Y1")};
const std::string keyX = headphoneX.id();
const std::string keyY = headphoneY.id();

// The id comes from the start alone, so records with equal starts share it. Leaving the device out
// means headphoneX; a record without one needs std::nullopt.
ListeningRecord record(Date start, Date end, std::optional<HeadphoneDevice> device = headphoneX,
                       std::optional<double> decibels = std::nullopt) {
    ListeningRecord made{.id = "r" + std::to_string(start.timeIntervalSinceReferenceDate),
                         .start = start,
                         .end = end,
                         .decibels = decibels};
    if (device) {
        made.deviceInfo = *device;
    }
    return made;
}

ListeningRecord fromSource(std::optional<std::string> productType, std::optional<std::string> sourceName) {
    auto made = record(at(9, 0), at(9, 1));
    made.sourceProductType = productType;
    made.sourceName = sourceName;
    return made;
}

// Back-to-back records of one device, as fitting yields them, each from `source`.
std::vector<ListeningRecord> chained(const std::vector<ListeningRecord>& sources) {
    std::vector<ListeningRecord> records;
    Date start = at(9, 0);
    // Taken by value because the times are rewritten: three sources become 9:00 to 9:01, 9:01 to
    // 9:02 and 9:02 to 9:03. The ids stay equal, which merge tolerates, whereas fitting keeps the
    // last record of a repeated id.
    for (auto made : sources) {
        made.start = start;
        made.end = start + 60;
        start = made.end;
        records.push_back(std::move(made));
    }
    return records;
}

struct Expected {
    std::string deviceKey;
    Date start;
    Date end;
    double duration;
};

// A record continues the open session when its start equals the previous end and, with devices
// separated, its key matches too. Sessions are returned in reverse of the order in which they were
// opened. merge does not sort its input: in the unsorted case 9:00 is not the previous end of
// 9:20, so a second session opens and is listed first.
TEST(Sessions, MergeBreaksOnlyWhereRecordsDoNotTouch) {
    struct Case {
        std::string name;
        std::vector<ListeningRecord> records;
        bool separatingDevices;
        std::vector<Expected> expected;
    };
    const std::vector<Case> cases{
        {"back to back: one session, duration summed",
         {record(at(9, 0), at(9, 10)), record(at(9, 10), at(9, 20))},
         true,
         {{keyX, at(9, 0), at(9, 20), 1200}}},
        {"one second apart: two sessions, newest first",
         {record(at(9, 0), at(9, 10)), record(at(9, 10, 1), at(9, 20))},
         true,
         {{keyX, at(9, 10, 1), at(9, 20), 599}, {keyX, at(9, 0), at(9, 10), 600}}},
        {"other device, devices separated: two sessions",
         {record(at(9, 0), at(9, 10)), record(at(9, 10), at(9, 20), headphoneY)},
         true,
         {{keyY, at(9, 10), at(9, 20), 600}, {keyX, at(9, 0), at(9, 10), 600}}},
        {"other device, not separated: one session keyed by the first record",
         {record(at(9, 0), at(9, 10)), record(at(9, 10), at(9, 20), headphoneY)},
         false,
         {{keyX, at(9, 0), at(9, 20), 1200}}},
        {"no device: the unknown key",
         {record(at(9, 0), at(9, 10), std::nullopt)},
         true,
         {{"未知设备", at(9, 0), at(9, 10), 600}}},
        {"not sorted: the order given decides",
         {record(at(9, 10), at(9, 20)), record(at(9, 0), at(9, 10))},
         true,
         {{keyX, at(9, 0), at(9, 10), 600}, {keyX, at(9, 10), at(9, 20), 600}}},
        {"empty input", {}, true, {}},
    };
    for (const auto& c : cases) {
        const auto sessions = SessionBuilder::merge(c.records, c.separatingDevices, false);
        ASSERT_EQ(sessions.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < sessions.size(); ++i) {
            EXPECT_EQ(sessions[i].deviceKey, c.expected[i].deviceKey) << c.name << " #" << i;
            EXPECT_EQ(sessions[i].start, c.expected[i].start) << c.name << " #" << i;
            EXPECT_EQ(sessions[i].end, c.expected[i].end) << c.name << " #" << i;
            EXPECT_EQ(sessions[i].duration, c.expected[i].duration) << c.name << " #" << i;
        }
    }
}

// Levels are averaged as energies weighted by time: 60 dB stands for 1e6 and 80 dB for 1e8, and
// ten minutes of each give 5.05e7, or 77.03 dB, where a plain mean of the decibels would give 70.
// The third record has no level and stays out of the divisor; dividing by 30 minutes instead of 20
// would give about 75.27 dB.
TEST(Sessions, LevelIsTheEnergyMeanOfTheTimeThatHadOne) {
    const std::vector<ListeningRecord> records{
        record(at(9, 0), at(9, 10), headphoneX, 60.0),
        record(at(9, 10), at(9, 20), headphoneX, 80.0),
        record(at(9, 20), at(9, 30), headphoneX, std::nullopt),
    };
    const auto sessions = SessionBuilder::merge(records, true, false);
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_NEAR(*sessions[0].level, 10 * std::log10((1e6 + 1e8) / 2), 1e-9);
    EXPECT_NEAR(*sessions[0].level, 77.03, 0.005);
    EXPECT_EQ(sessions[0].duration, 1800) << "time without a level still counts";

    const std::vector<ListeningRecord> silent{record(at(9, 0), at(9, 10))};
    EXPECT_FALSE(SessionBuilder::merge(silent, true, false)[0].level);
}

// Two sources are the same when both fields agree, so A alone and A with B are separate entries,
// while the repeated A is dropped. A record with neither field adds nothing.
TEST(Sessions, PlaybackSourcesAreDistinctInOrderOfFirstAppearance) {
    using Source = ListeningSession::PlaybackSource;
    const auto records = chained({
        fromSource("A", std::nullopt),
        fromSource("A", std::nullopt),
        fromSource(std::nullopt, "B"),
        fromSource(std::nullopt, std::nullopt),
        fromSource("A", "B"),
    });
    const auto collected = SessionBuilder::merge(records, true, true);
    ASSERT_EQ(collected.size(), 1u);
    const std::vector<Source> expected{{"A", std::nullopt}, {std::nullopt, "B"}, {"A", "B"}};
    EXPECT_EQ(collected[0].playbackSources, expected);
    // key() prefers the product type and falls back to the source name, so distinct sources can
    // share a key: the first and third entries both yield A.
    EXPECT_EQ(expected[1].key(), "B");
    EXPECT_EQ(expected[2].key(), "A");

    // An absent list has two meanings that a reader of the session cannot tell apart: collection
    // was off, or no record named a source.
    EXPECT_FALSE(SessionBuilder::merge(records, true, false)[0].playbackSources) << "not collected";
    const auto anonymous = chained({fromSource(std::nullopt, std::nullopt)});
    EXPECT_FALSE(SessionBuilder::merge(anonymous, true, true)[0].playbackSources) << "none found";
}

// add returns the session that the new record closes, and current shows the one still open. The
// final session is therefore not returned by add and has to be read from current.
TEST(Sessions, ASessionClosedByTheNextStartsItsSourcesAfresh) {
    auto first = fromSource("A", std::nullopt);
    auto second = fromSource("B", std::nullopt);
    // One second past the end breaks the session. If the two touched they would join, as both use
    // headphoneX, and A and B would land in one list.
    second.start = first.end + 1;
    second.end = second.start + 60;
    SessionBuilder::SessionAccumulator accumulator{.includingPlaybackSources = true,
                                                   .boundaries = {.separatingDevices = true}};
    EXPECT_FALSE(accumulator.current());
    EXPECT_FALSE(accumulator.add(first)) << "the first record closes nothing";
    const auto closed = accumulator.add(second);
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->playbackSources, std::vector<ListeningSession::PlaybackSource>({{"A", std::nullopt}}));
    EXPECT_EQ(accumulator.current()->playbackSources,
              std::vector<ListeningSession::PlaybackSource>({{"B", std::nullopt}}));
}

// startsSession both answers and remembers the end of the record it was given, and when separating
// its key, so each call here depends on the one before. A pause of 0.001 s already starts a
// session because the ends are compared without tolerance.
TEST(Sessions, BoundariesCompareEndsExactlyAndKeysOnlyWhenSeparating) {
    SessionBuilder::SessionBoundaries separating{.separatingDevices = true};
    EXPECT_TRUE(separating.startsSession(record(at(9, 0), at(9, 10))));
    EXPECT_FALSE(separating.startsSession(record(at(9, 10), at(9, 20))));
    EXPECT_TRUE(separating.startsSession(record(at(9, 20), at(9, 30), headphoneY)));
    EXPECT_TRUE(separating.startsSession(record(at(9, 30, 0.001), at(9, 40), headphoneY)));

    SessionBuilder::SessionBoundaries joined{.separatingDevices = false};
    EXPECT_TRUE(joined.startsSession(record(at(9, 0), at(9, 10))));
    EXPECT_FALSE(joined.startsSession(record(at(9, 10), at(9, 20), headphoneY)));
    EXPECT_FALSE(joined.previousKey);
}

// Merging these two as given would yield overlapping sessions of 30 and 10 minutes. Fitting first
// cuts headphoneX's record at 10:10 and 10:20, and although the three pieces touch, their keys
// differ, so they stay three sessions.
TEST(Sessions, MakeFitsBeforeMerging) {
    const std::vector<ListeningRecord> records{record(at(10, 0), at(10, 30), headphoneX),
                                               record(at(10, 10), at(10, 20), headphoneY)};
    const auto sessions = SessionBuilder::make(records, DateInterval::between(at(0, 0), at(23, 0)));
    ASSERT_EQ(sessions.size(), 3u);
    EXPECT_EQ(sessions[0].deviceKey, keyX);
    EXPECT_EQ(sessions[0].interval(), DateInterval::between(at(10, 20), at(10, 30)));
    EXPECT_EQ(sessions[1].deviceKey, "未知设备") << "an overlap of two headphones is credited to neither";
    EXPECT_EQ(sessions[1].interval(), DateInterval::between(at(10, 10), at(10, 20)));
    EXPECT_EQ(sessions[2].deviceKey, keyX);
    EXPECT_EQ(sessions[2].interval(), DateInterval::between(at(10, 0), at(10, 10)));
}

TEST(Sessions, IdAndInterval) {
    const ListeningSession session{"K", Date{5}, Date{65}, 60, std::nullopt, std::nullopt};
    EXPECT_EQ(session.id(), "K@5.0");
    EXPECT_EQ(session.interval(), (DateInterval{Date{5}, 60}));

    // The interval comes from the two ends and ignores the duration field: 60 is stored here, yet
    // an end before the start gives length 0.
    const ListeningSession reversed{"K", Date{65}, Date{5}, 60, std::nullopt, std::nullopt};
    EXPECT_EQ(reversed.interval(), (DateInterval{Date{65}, 0})) << "an empty interval at the start";
}

TEST(Sessions, Json) {
    const ListeningSession bare{"K", Date{5}, Date{65.5}, 60.5, std::nullopt, std::nullopt};
    EXPECT_EQ(Json::encode(bare).value(), R"({"deviceKey":"K","start":5.0,"end":65.5,"duration":60.5})");

    const std::vector<ListeningSession::PlaybackSource> sources{{std::nullopt, "Phone"}, {"A", "B"}};
    const ListeningSession full{"K", Date{5}, Date{65}, 60, 71.5, sources};
    const auto text = Json::encode(full).value();
    EXPECT_EQ(text, R"({"deviceKey":"K","start":5.0,"end":65.0,"duration":60.0,"level":71.5,)"
                    R"("playbackSources":[{"sourceName":"Phone"},{"productType":"A","sourceName":"B"}]})");
    EXPECT_EQ(Json::decode<ListeningSession>(text).value(), full);

    // Decoding skips unknown fields, accepts integers for doubles, reads null as absent and lets a
    // reversed session with a negative duration through. An empty source object still becomes an
    // entry, with both of its fields absent.
    const auto lenient = Json::decode<ListeningSession>(
        R"({"extra":1,"deviceKey":"K","start":5,"end":1,"duration":-4,"level":null,"playbackSources":[{}]})");
    ASSERT_TRUE(lenient) << lenient.error().description();
    EXPECT_EQ(lenient->end, Date{1}) << "nothing is checked";
    EXPECT_FALSE(lenient->level);
    EXPECT_EQ(lenient->playbackSources, std::vector<ListeningSession::PlaybackSource>{{}});

    // duration has no fallback: leaving it out and giving it the wrong type are reported as
    // different errors, and the string "60" is not converted.
    const auto missing = Json::decode<ListeningSession>(R"({"deviceKey":"K","start":5,"end":65})");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, Json::JsonError::Kind::keyNotFound);
    const auto mistyped = Json::decode<ListeningSession>(R"({"deviceKey":"K","start":5,"end":65,"duration":"60"})");
    ASSERT_FALSE(mistyped);
    EXPECT_EQ(mistyped.error().kind, Json::JsonError::Kind::typeMismatch);
}

}  // namespace
}  // namespace hushtally
