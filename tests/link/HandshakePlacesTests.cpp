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
using LocalHistoryLink::Handshaking;
using LocalHistoryLink::Unproven;

Unproven silent(std::chrono::milliseconds acceptedAt, std::uint64_t opened) { return {false, acceptedAt, opened}; }
Unproven heard(std::chrono::milliseconds at, std::uint64_t opened) { return {true, at, opened}; }
// Its whole hello waits for a handshake.
Unproven whole(std::chrono::milliseconds at, std::uint64_t opened) { return {true, at, opened, true}; }
// Its first record is no client hello, or more came after it.
Unproven refused(std::chrono::milliseconds at, std::uint64_t opened) { return {true, at, opened, true, true}; }
Unproven suspect(Unproven connection) {
    connection.suspect = true;
    return connection;
}

TEST(HandshakePlaces, ANewcomerDisplacesOneThatCannotBeThePhoneThenOneThatNeverSpokeElseTheOneSilentLongest) {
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
        {"one that cannot be the phone goes before one that never spoke",
         {silent(1ms, 1), refused(900ms, 5), refused(800ms, 6)}, 3, 1},
        {"a whole hello is never pushed out, however long it waited", {whole(1ms, 1), heard(800ms, 2)}, 2, 1},
        {"only whole hellos: none, the newcomer goes", {whole(5ms, 1), whole(2ms, 2)}, 2, std::nullopt},
        {"no places at all and nothing held", {}, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LocalHistoryLink::connectionToClose(c.held, c.places), c.closed) << c.what;
    }
}

// Whole hellos start newest first, by when they arrived, those from addresses that failed lately only
// after all others and only when due.
TEST(HandshakePlaces, WholeHellosStartNewestFirstThoseFromSuspectAddressesLast) {
    struct Case {
        const char* what;
        std::vector<Unproven> waiting;
        bool suspectDue;
        std::optional<std::size_t> admitted;  // index into waiting
    };
    const Case cases[] = {
        {"nothing waits", {}, true, std::nullopt},
        {"no hello is whole", {heard(1ms, 1), silent(2ms, 2)}, true, std::nullopt},
        {"the last arrived, by age not by position", {whole(9ms, 7), heard(10ms, 9), whole(2ms, 3)}, true, 0},
        {"the last arrived, though accepted first (it waited in the system's queue)",
         {whole(9ms, 7), whole(5ms, 8)}, true, 0},
        {"arrived together: the last accepted", {whole(9ms, 7), whole(9ms, 8)}, true, 1},
        {"never one that cannot be the phone", {whole(1ms, 1), refused(2ms, 2)}, true, 0},
        {"one from a suspect address goes after an earlier one", {whole(1ms, 1), suspect(whole(2ms, 2))}, true, 0},
        {"only suspects, one due: the last arrived", {suspect(whole(1ms, 4)), suspect(whole(2ms, 3))}, true, 1},
        {"only suspects, none due", {suspect(whole(1ms, 1))}, false, std::nullopt},
        {"a suspect not due does not hold up the others", {whole(1ms, 1), suspect(whole(2ms, 2))}, false, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LocalHistoryLink::helloToAdmit(c.waiting, c.suspectDue), c.admitted) << c.what;
    }
}

Handshaking answered(std::chrono::milliseconds at, std::uint64_t opened) { return {at, opened}; }
// A flight of the peer's is in and unread, or the server's reply is unwritten.
Handshaking owed(std::chrono::milliseconds at, std::uint64_t opened) { return {at, opened, true}; }
Handshaking suspect(Handshaking handshake) {
    handshake.suspect = true;
    return handshake;
}

// A handshake gives its place once its peer has had the server's answer for long enough, whatever it
// trickled since, and never while the server owes it the next step: the newcomer waits instead.
TEST(HandshakePlaces, AHandshakeMakesRoomOnlyOnceItsPeerHasHadTheAnswerLongEnough) {
    struct Case {
        const char* what;
        std::vector<Handshaking> held;
        std::optional<std::size_t> closed;  // index into held, of 2 places, answered at 100 ms at the latest
    };
    const Case cases[] = {
        {"a place left", {answered(1ms, 1)}, std::nullopt},
        {"the one answered earliest, answered long enough ago", {answered(90ms, 1), answered(40ms, 2)}, 1},
        {"answered exactly long enough ago", {answered(120ms, 1), answered(100ms, 2)}, 1},
        {"none has had the answer long enough", {answered(150ms, 1), answered(101ms, 2)}, std::nullopt},
        {"equal answers: the oldest", {answered(50ms, 3), answered(50ms, 2)}, 1},
        {"one answered long ago that the server owes is kept, and so is the other",
         {owed(1ms, 1), answered(150ms, 2)}, std::nullopt},
        {"one answered long ago that the server owes is kept; the other goes", {owed(1ms, 1), answered(60ms, 2)}, 1},
        {"all owed", {owed(1ms, 1), owed(2ms, 2)}, std::nullopt},
        {"one from a suspect address goes before one answered earlier",
         {answered(10ms, 1), suspect(answered(90ms, 2))}, 1},
        {"a suspect one not answered long enough ago is kept", {answered(10ms, 1), suspect(answered(101ms, 2))}, 0},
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
        {16384, {3584, 512}},
        {1 << 20, {3584, 512}},
        {1024, {224, 32}},
        {64, {14, 2}},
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

TEST(HandshakePlaces, OnlyAFirstRecordHoldingOneWholeClientHelloCanBeThePhones) {
    struct Case {
        const char* what;
        std::array<std::uint8_t, LocalHistoryLink::helloStartSize> start;
        bool whole;
    };
    const Case cases[] = {
        {"a record of 0xc4 holding a hello of 0xc0", {0x16, 0x03, 0x01, 0x00, 0xc4, 0x01, 0x00, 0x00, 0xc0}, true},
        {"the largest", {0x16, 0x03, 0x01, 0x40, 0x00, 0x01, 0x00, 0x3f, 0xfc}, true},
        {"the start of a longer hello", {0x16, 0x03, 0x01, 0x00, 0x04, 0x01, 0x00, 0x01, 0x00}, false},
        {"a hello shorter than its record (more follows it)", {0x16, 0x03, 0x01, 0x00, 0xc4, 0x01, 0x00, 0x00, 0xbf}, false},
        {"another handshake message", {0x16, 0x03, 0x01, 0x00, 0xc4, 0x02, 0x00, 0x00, 0xc0}, false},
        {"a length beyond 16 bits", {0x16, 0x03, 0x01, 0x00, 0xc4, 0x01, 0x01, 0x00, 0xc0}, false},
        {"not a handshake record", {0x17, 0x03, 0x01, 0x00, 0xc4, 0x01, 0x00, 0x00, 0xc0}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LocalHistoryLink::holdsWholeClientHello(c.start), c.whole) << c.what;
    }
}

}  // namespace
}  // namespace hushtally
