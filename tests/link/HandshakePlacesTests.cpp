/*
 * Checks, without sockets or a running clock, the rules by which a flooded listener shares out its
 * places. WaitingPlaces answers which connection makes room for a newcomer, HelloQueue which whole
 * hello starts next, and handshakeToClose which running handshake gives up its place; the
 * remaining tests cover how many places there are and which first bytes can belong to a client
 * hello. Connections are plain numbers and times are passed in, so limits are tested to the
 * millisecond. WaitingPlaces and HelloQueue keep state between calls, so the order of the calls
 * that fill them is part of a case.
 */
#include "link/ClientHelloRecord.h"
#include "link/HandshakePlaces.h"
#include "link/HelloQueue.h"
#include "link/WaitingPlaces.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace hushtally {
namespace {

using namespace std::chrono_literals;
using LocalHistoryLink::HandshakePlaces;
using LocalHistoryLink::Handshaking;

using Places = LocalHistoryLink::WaitingPlaces;
using Room = Places::Room;

// 3 shared places and 2 of the phone's, whose address is "p"; connections numbered in the order of
// acceptance.
TEST(WaitingPlaces, ANewcomerTakesTheBusiestAddresssOldestPlaceNeverOneOfAnAddressHoldingAsFew) {
    // The function in held fills the places, then a connection from the address newcomer asks for
    // one. newcomerRefused marks a newcomer already known not to be the phone.
    struct Case {
        const char* what;
        std::function<void(Places&)> held;
        const char* newcomer;
        bool newcomerRefused;
        Room room;
    };
    // Adds the connections in the order listed, which need not be that of their numbers: {5, "p"},
    // {4, "p"} must give up 4, so age is told by the number and not by the order of the calls. The
    // list is captured by value because the returned function outlives the argument.
    const auto of = [](std::vector<std::pair<std::uint64_t, const char*>> connections) {
        return [connections](Places& places) {
            for (const auto& [opened, address] : connections) places.add(opened, address, false);
        };
    };
    // A default Room means that the newcomer fits and nothing has to close.
    const Room free{};
    const Room turnedAway{.fits = false};
    // The newcomer fits once the connection with this number is closed.
    const auto closing = [](std::uint64_t opened) { return Room{.closing = opened}; };
    // With 1 from b and 2 and 3 from a, the three shared places are full and a holds the most. A
    // newcomer from c therefore closes 2, the oldest of a, although 1 is older. One from a itself
    // is turned away, or an address could keep replacing its own connections. Suspicion decides
    // only between addresses holding equally many: with a holding two and the suspect b one, a
    // still loses its oldest.
    const Case cases[] = {
        {"a place left", of({{1, "a"}, {2, "b"}}), "c", false, free},
        {"full: the oldest of the address holding the most", of({{1, "b"}, {2, "a"}, {3, "a"}}), "c", false, closing(2)},
        {"from an address holding fewer, the same", of({{1, "b"}, {2, "a"}, {3, "a"}}), "b", false, closing(2)},
        {"from the address holding the most: the newcomer goes", of({{1, "b"}, {2, "a"}, {3, "a"}}), "a", false, turnedAway},
        {"from one of addresses holding as many: the newcomer goes", of({{1, "a"}, {2, "b"}, {3, "c"}}), "b", false, turnedAway},
        {"between addresses holding as many, the oldest", of({{3, "a"}, {1, "b"}, {2, "c"}}), "d", false, closing(1)},
        {"between addresses holding as many, a suspect one first",
         [](Places& places) { places.add(1, "a", false), places.add(2, "b", true), places.add(3, "c", false); }, "d", false,
         closing(2)},
        {"an address suspect since its connections came",
         [](Places& places) { places.add(1, "a", false), places.add(2, "b", false), places.add(3, "c", false), places.markSuspect("c"); },
         "d", false, closing(3)},
        {"a suspect address holding fewer keeps its places",
         [](Places& places) { places.add(1, "a", false), places.add(2, "a", false), places.add(3, "b", true); }, "c", false,
         closing(1)},
        {"one that cannot be the phone goes first, whatever its address holds",
         [](Places& places) { places.add(1, "a", false), places.add(2, "b", false), places.add(3, "a", false), places.refuse(2); },
         "a", false, closing(2)},
        {"a newcomer that cannot be the phone takes only a free place", of({{1, "a"}, {2, "a"}, {3, "b"}}), "c", true, turnedAway},
        {"a connection gone frees its place",
         [](Places& places) { places.add(1, "a", false), places.add(2, "a", false), places.add(3, "b", false), places.remove(2); },
         "a", false, free},
        {"the phone's own places, while the shared ones are full", of({{1, "a"}, {2, "a"}, {3, "b"}}), "p", false, free},
        {"the phone's places full: its oldest", of({{5, "p"}, {4, "p"}, {1, "a"}}), "p", false, closing(4)},
        {"never one of the phone's places, though the oldest", of({{1, "p"}, {2, "a"}, {3, "a"}, {4, "b"}}), "c", false,
         closing(2)},
        {"the phone's places do not count among the shared", of({{1, "p"}, {2, "p"}, {3, "a"}, {4, "a"}}), "b", false, free},
    };
    for (const auto& c : cases) {
        Places places(3, 2);
        // Set before the places are filled, because a connection is counted as the phone's or as
        // shared when it is added.
        places.setPhoneAddress("p");
        c.held(places);
        EXPECT_EQ(places.roomFor(c.newcomer, c.newcomerRefused), c.room) << c.what;
    }
}

// The phone's places follow the address that proved the key last; what each address holds stays
// where it was taken until it goes.
TEST(WaitingPlaces, ThePhonesPlacesFollowTheAddressThatProvedTheKey) {
    // Two shared places and one of the phone's. No phone address is set yet, so 1 and 2 both take
    // shared places and fill them.
    Places places(2, 1);
    places.add(1, "a", false);
    places.add(2, "b", false);
    EXPECT_EQ(places.roomFor("c"), Room{.closing = 1});
    // Naming b as the phone does not move its connection 2 out of the shared places, so the
    // phone's place is still free for a newcomer from b.
    places.setPhoneAddress("b");
    EXPECT_EQ(places.roomFor("b"), Room{});
    places.add(3, "b", false);
    EXPECT_EQ(places.roomFor("b"), Room{.closing = 3}) << "its newest takes the place of its oldest";
    // Asking changes nothing: the questions about b in between leave the answer for c as it was.
    // The shared places still hold 1 from a and 2 from b, one apiece, so the older goes.
    EXPECT_EQ(places.roomFor("c"), Room{.closing = 1}) << "what b held before is shared still";
    places.setPhoneAddress("c");
    EXPECT_EQ(places.roomFor("c"), Room{.closing = 3}) << "b's connection holds the phone's place until it goes";
    places.remove(3);
    // With 3 gone the phone's place is empty, and c, now the phone's address, gets it without
    // closing anything.
    EXPECT_EQ(places.roomFor("c"), Room{});
    places.remove(2);
    EXPECT_EQ(places.sharedHeld(), 1);
    EXPECT_EQ(places.phonesHeld(), 0);
    // b is an ordinary address again, and it fits because removing 2 left one of the two shared
    // places free.
    EXPECT_EQ(places.roomFor("b"), Room{});

    // With no places of its own the phone competes for the shared ones like any other address: it
    // holds none and a holds one, so a's connection makes room.
    Places withoutOwnPlaces(1, 0);
    withoutOwnPlaces.setPhoneAddress("p");
    withoutOwnPlaces.add(1, "a", false);
    EXPECT_EQ(withoutOwnPlaces.roomFor("p"), Room{.closing = 1});
}

using LocalHistoryLink::HelloQueue;

// Hellos are late once at most 2.5 s is left before their deadline, and too late for that once less
// than 0.5 s is.
HelloQueue queueOfAFlood(std::size_t suspectsKept = 8) { return HelloQueue(suspectsKept, 2500ms, 500ms); }
// A hello whose connection was accepted when its last byte came, with 5 s from then.
void add(HelloQueue& queue, std::uint64_t opened, std::chrono::milliseconds heardAt, bool suspect = false) {
    // The deadline follows from the arrival, so a hello added here turns late 2.5 s after it was
    // heard and too late to finish after more than 4.5 s.
    queue.add(opened, heardAt, heardAt + 5s, suspect);
}

// Whole hellos start newest first, by when they arrived, those from addresses that failed lately only
// after all others and only when due; only as many suspect ones are kept as their pace starts.
TEST(HelloQueue, WholeHellosStartNewestFirstThoseFromSuspectAddressesLast) {
    struct Case {
        const char* what;
        std::function<void(HelloQueue&)> waiting;
        bool suspectDue;
        std::optional<std::uint64_t> next;
    };
    // The queue is asked at 10 ms, when these hellos still have nearly 5 s left. None is late, so
    // the table shows the plain order: newest arrival first, the higher number on a tie, suspects
    // last. The same instant with suspectDue false must give nothing when only suspects wait.
    const Case cases[] = {
        {"nothing waits", [](HelloQueue&) {}, true, std::nullopt},
        {"the last arrived, by arrival not by acceptance", [](HelloQueue& q) { add(q, 7, 9ms), add(q, 3, 2ms); }, true, 7},
        {"the last arrived, though accepted first (it waited in the system's queue)",
         [](HelloQueue& q) { add(q, 7, 9ms), add(q, 8, 5ms); }, true, 7},
        {"arrived together: the last accepted", [](HelloQueue& q) { add(q, 7, 9ms), add(q, 8, 9ms); }, true, 8},
        {"one from a suspect address goes after an earlier one", [](HelloQueue& q) { add(q, 1, 1ms), add(q, 2, 2ms, true); },
         true, 1},
        {"only suspects, one due: the last arrived", [](HelloQueue& q) { add(q, 4, 1ms, true), add(q, 3, 2ms, true); }, true, 3},
        {"only suspects, none due", [](HelloQueue& q) { add(q, 1, 1ms, true); }, false, std::nullopt},
        {"a suspect not due does not hold up the others", [](HelloQueue& q) { add(q, 1, 1ms), add(q, 2, 2ms, true); }, false, 1},
        {"one whose address failed since it came goes after the others",
         [](HelloQueue& q) { add(q, 1, 5ms), add(q, 2, 1ms), q.setSuspect(1, true); }, false, 2},
        {"one whose address's failure expired is as any other",
         [](HelloQueue& q) { add(q, 1, 5ms, true), add(q, 2, 1ms), q.setSuspect(1, false); }, false, 1},
        {"one gone is not started", [](HelloQueue& q) { add(q, 1, 1ms), add(q, 2, 2ms), q.remove(2); }, false, 1},
    };
    for (const auto& c : cases) {
        HelloQueue queue = queueOfAFlood();
        c.waiting(queue);
        EXPECT_EQ(queue.next(10ms, c.suspectDue), c.next) << c.what;
    }
}

// A hello that newer ones keep passing would wait until its deadline: once it has waited half its
// time it is late, and late ones start before newer ones, the deadline first, up to 7 starts in a
// row, while they have time left to finish. Each case starts hellos one after the other at 3 s.
TEST(HelloQueue, LateHellosStartBeforeNewerOnesWhileTheyCanStillFinish) {
    struct Case {
        const char* what;
        std::function<void(HelloQueue&)> waiting;
        std::vector<std::uint64_t> started;  // in this order
    };
    // These hellos arrive from 2.9 s on, a higher number later, and have about 4.9 s left when the
    // starts are made at 3 s. They stand for the newer ones that a late hello has to pass.
    const auto fresh = [](HelloQueue& q, std::uint64_t from, std::uint64_t to) {
        for (std::uint64_t opened = from; opened <= to; ++opened) add(q, opened, 2900ms + std::chrono::milliseconds(opened));
    };
    // At 3 s a hello heard at 400 ms has its deadline at 5400 ms, so 2400 ms are left and it is
    // late. One heard at 1000 ms has 3000 ms left and is not. One heard at -1600 ms has 400 ms
    // left, below the 500 ms needed to finish, and falls behind the newer ones.
    const Case cases[] = {
        {"none late: the newest first", [&](HelloQueue& q) { add(q, 1, 1000ms), fresh(q, 2, 3); }, {3, 2, 1}},
        {"late: before newer ones, the deadline first", [&](HelloQueue& q) { add(q, 1, 400ms), add(q, 2, 0ms), fresh(q, 3, 4); },
         {2, 1, 4, 3}},
        {"by the deadline, not by when its last byte came",
         [&](HelloQueue& q) { q.add(1, 300ms, 5000ms, false), q.add(2, 0ms, 5100ms, false), fresh(q, 3, 3); }, {1, 2, 3}},
        {"at most 7 in a row: the 8th start is the newest's",
         [&](HelloQueue& q) {
             // Nine late hellos with deadlines from 5001 to 5009 ms, two more than may start in a
             // row. After 1 to 7 the newest, 11, gets its turn; that ends the row, so 8 and 9 go
             // before 10.
             for (std::uint64_t opened = 1; opened <= 9; ++opened) add(q, opened, std::chrono::milliseconds(opened));
             fresh(q, 10, 11);
         },
         {1, 2, 3, 4, 5, 6, 7, 11, 8, 9, 10}},
        {"too late to finish: after the newer ones", [&](HelloQueue& q) { add(q, 1, -1600ms), add(q, 2, 0ms), fresh(q, 3, 3); },
         {2, 3, 1}},
        {"a suspect one stays last, late or not",
         [&](HelloQueue& q) { add(q, 1, 0ms, true), add(q, 2, 100ms), fresh(q, 3, 3); }, {2, 3, 1}},
        {"one late since its address's failure expired",
         [&](HelloQueue& q) { add(q, 1, 0ms, true), fresh(q, 2, 2), q.setSuspect(1, false); }, {1, 2}},
    };
    for (const auto& c : cases) {
        HelloQueue queue = queueOfAFlood();
        c.waiting(queue);
        std::vector<std::uint64_t> started;
        // The time stands still at 3 s, so lateness does not change between starts and the order
        // comes from the queue's rules alone. Reporting each start lets the queue drop the hello
        // and count the late ones in a row; the loop ends when nothing is left.
        while (const auto opened = queue.next(3000ms, true)) {
            started.push_back(*opened);
            queue.started(*opened, 3000ms);
        }
        EXPECT_EQ(started, c.started) << c.what;
    }
}

TEST(HelloQueue, SuspectHellosBeyondThoseKeptGoOldestFirst) {
    HelloQueue queue = queueOfAFlood(2);
    // Three hellos from addresses in good standing, heard at 10, 20 and 30 ms. They already
    // outnumber the two suspect ones that are kept.
    for (std::uint64_t opened = 1; opened <= 3; ++opened) add(queue, opened, std::chrono::milliseconds(10 * opened));
    EXPECT_EQ(queue.beyondKept(), std::nullopt) << "the others are not counted";
    add(queue, 4, 40ms, true);
    add(queue, 5, 20ms, true);
    EXPECT_EQ(queue.beyondKept(), std::nullopt);
    // Now three are suspect: 5 heard at 20 ms, 3 at 30 ms and 4 at 40 ms. One is beyond the two
    // kept, and it is 5, the earliest heard, although it has the highest number.
    queue.setSuspect(3, true);
    EXPECT_EQ(queue.beyondKept(), 5) << "arrived first of the suspect ones";
    queue.remove(5);
    EXPECT_EQ(queue.beyondKept(), std::nullopt);
}

Handshaking answered(std::chrono::milliseconds at, std::uint64_t opened) { return {at, opened}; }
// A flight of the peer's is in and unread, or the server's reply is unwritten.
Handshaking owed(std::chrono::milliseconds at, std::uint64_t opened) { return {at, opened, true}; }
// Works on its own copy, so it can wrap answered or owed inside a table entry.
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
    // The 100 ms limit is included: an answer given at 100 ms may be closed, one at 101 ms may
    // not. Being suspect puts a handshake first only among those past the limit, so with a suspect
    // one answered at 101 ms the other, answered at 10 ms, goes. The result is a position in held,
    // not a connection's number.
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
    // The two numbers add up to a quarter of the descriptors: 1024 / 4 = 256 = 224 + 32, the
    // second being an eighth of that. The second stops growing at 256, so 8192 gives 2048 - 256 =
    // 1792, and from 16384 on the first stays at 3840. A quarter of 2 would be none, yet one of
    // each remains.
    const Case cases[] = {
        {16384, {3840, 256}},
        {1 << 20, {3840, 256}},
        {8192, {1792, 256}},
        {4096, {896, 128}},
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
    // The last two bytes are the content's length, high byte first, and the size returned includes
    // the header: 0x00c4 gives 5 + 196 = 201. Lengths from 1 to 0x4000 pass; 0 and 0x4001 do not.
    // Plain text fails on its first byte, as 'G' is not 0x16.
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
    // After the five bytes of record header come the message type and a length of three bytes. The
    // message is whole when the record's length equals that length plus these four bytes: 0xc4 = 4
    // + 0xc0. A length of 0x0100c0 would match if its top byte were ignored, so it must be
    // counted.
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
