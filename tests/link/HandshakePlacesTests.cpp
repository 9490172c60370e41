#include "link/ClientHelloRecord.h"
#include "link/HandshakePlaces.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace hushtally {
namespace {

using namespace std::chrono_literals;
using LocalHistoryLink::HandshakePlaces;
using LocalHistoryLink::Unproven;

Unproven silent(std::chrono::milliseconds acceptedAt, std::uint64_t opened) { return {false, acceptedAt, opened}; }
Unproven heard(std::chrono::milliseconds at, std::uint64_t opened) { return {true, at, opened}; }
// The server has the next step: the peer's bytes unread, its reply unwritten, a whole hello waiting.
Unproven owed(std::chrono::milliseconds at, std::uint64_t opened) { return {true, at, opened, true}; }

TEST(HandshakePlaces, ANewcomerDisplacesOneThatNeverSpokeElseTheOneSilentLongest) {
    struct Case {
        const char* what;
        std::vector<Unproven> held;
        std::size_t places;
        std::optional<std::size_t> closed;  // index into held
    };
    const Case cases[] = {
        {"no places taken", {}, 3, std::nullopt},
        {"a place left", {silent(1ms, 1), heard(2ms, 2)}, 3, std::nullopt},
        {"all taken: of those that never spoke, the oldest, by age not by position",
         {heard(1ms, 1), silent(9ms, 4), silent(5ms, 3), heard(2ms, 2)}, 4, 2},
        {"one that never spoke goes before one silent much longer",
         {heard(1ms, 1), heard(2ms, 2), silent(900ms, 9)}, 3, 2},
        {"all spoke: the one silent longest, though it was accepted last",
         {heard(500ms, 1), heard(300ms, 7), heard(800ms, 2)}, 3, 1},
        {"equal silences: the oldest", {heard(300ms, 5), heard(300ms, 2), heard(400ms, 1)}, 3, 1},
        {"more held than places (places shrank): still one", {heard(1ms, 1), heard(2ms, 2)}, 1, 0},
        {"one the server owes goes after one silent for less time", {owed(1ms, 1), heard(800ms, 2)}, 2, 1},
        {"all owed: the one heard from longest ago", {owed(5ms, 1), owed(2ms, 2)}, 2, 1},
        {"no places at all and nothing held", {}, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LocalHistoryLink::connectionToClose(c.held, c.places), c.closed) << c.what;
    }
}

// A handshake gives its place only once its peer has been silent for its answer's time, and never
// while the server owes it the next step: the newcomer waits instead.
TEST(HandshakePlaces, AHandshakeMakesRoomOnlyOnceItsPeerHasBeenSilentForItsAnswersTime) {
    struct Case {
        const char* what;
        std::vector<Unproven> held;
        std::optional<std::size_t> closed;  // index into held, of 2 places, silent since 100 ms at most
    };
    const Case cases[] = {
        {"a place left", {heard(1ms, 1)}, std::nullopt},
        {"the one silent longest, silent long enough", {heard(90ms, 1), heard(40ms, 2)}, 1},
        {"silent exactly long enough", {heard(120ms, 1), heard(100ms, 2)}, 1},
        {"the one silent longest has not had its answer's time", {heard(150ms, 1), heard(101ms, 2)}, std::nullopt},
        {"one that sent nothing, silent long enough", {heard(10ms, 1), silent(50ms, 2)}, 1},
        {"one silent long ago that the server owes is kept, and so is the other",
         {owed(1ms, 1), heard(150ms, 2)}, std::nullopt},
        {"one silent long ago that the server owes is kept; the other goes", {owed(1ms, 1), heard(60ms, 2)}, 1},
        {"all owed", {owed(1ms, 1), owed(2ms, 2)}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LocalHistoryLink::handshakeToClose(c.held, 2, 100ms), c.closed) << c.what;
    }
}

TEST(HandshakePlaces, TheyStayWithinAQuarterOfTheDescriptorsAllowed) {
    struct Case {
        std::uint64_t descriptors;
        HandshakePlaces places;
    };
    const Case cases[] = {
        {1024, {240, 16}},
        {1 << 20, {240, 16}},
        {256, {48, 16}},
        {64, {12, 4}},
        {2, {1, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LocalHistoryLink::placesWithin(c.descriptors), c.places) << c.descriptors;
    }
}

TEST(HandshakePlaces, OnlyAHandshakeRecordOfAllowedLengthCanHoldAClientHello) {
    struct Case {
        const char* what;
        std::array<std::uint8_t, LocalHistoryLink::recordHeaderSize> header;
        std::optional<std::size_t> size;
    };
    const Case cases[] = {
        {"a client hello", {0x16, 0x03, 0x01, 0x00, 0xc4}, 5 + 0xc4},
        {"the longest content TLS allows", {0x16, 0x03, 0x03, 0x40, 0x00}, 5 + 0x4000},
        {"longer", {0x16, 0x03, 0x03, 0x40, 0x01}, std::nullopt},
        {"empty", {0x16, 0x03, 0x01, 0x00, 0x00}, std::nullopt},
        {"not a handshake (an alert)", {0x15, 0x03, 0x01, 0x00, 0x02}, std::nullopt},
        {"plain text", {'G', 'E', 'T', ' ', '/'}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LocalHistoryLink::clientHelloRecordSize(c.header), c.size) << c.what;
    }
}

}  // namespace
}  // namespace hushtally
