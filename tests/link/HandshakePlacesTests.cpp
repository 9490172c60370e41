#include "link/HandshakePlaces.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace hushtally {
namespace {

using LocalHistoryLink::Handshake;
using LocalHistoryLink::HandshakePlaces;
using LocalHistoryLink::handshakeToClose;

TEST(HandshakePlaces, ANewConnectionTakesThePlaceOfTheOldestOfItsOwnAddressOrOfTheBusiestOne) {
    struct Case {
        const char* what;
        std::vector<Handshake> underWay;
        std::string peer;
        std::optional<std::size_t> closed;  // index into underWay
        HandshakePlaces places = {};
    };
    const Case cases[] = {
        {"no handshakes", {}, "10.0.0.1", std::nullopt},
        {"a free place within the address's share", {{"10.0.0.1", 1}, {"10.0.0.2", 2}}, "10.0.0.1", std::nullopt},
        {"the address holds its share: its own oldest, by age not by position",
         {{"10.0.0.1", 7}, {"10.0.0.2", 1}, {"10.0.0.1", 3}}, "10.0.0.1", 2},
        {"every place taken by equal holders: the oldest of all",
         {{"10.0.0.2", 5}, {"10.0.0.3", 6}, {"10.0.0.4", 7}, {"10.0.0.5", 8},
          {"10.0.0.2", 9}, {"10.0.0.3", 2}, {"10.0.0.4", 10}, {"10.0.0.5", 11}},
         "10.0.0.9", 5},
        {"every place taken: the busiest address loses, though another's handshake is older",
         {{"10.0.0.2", 1}, {"10.0.0.3", 2}, {"10.0.0.4", 3}, {"10.0.0.5", 4},
          {"10.0.0.6", 8}, {"10.0.0.6", 6}, {"10.0.0.7", 7}, {"10.0.0.7", 5}},
         "10.0.0.9", 7},
        {"every place taken and the address holds its share: its own oldest",
         {{"10.0.0.2", 1}, {"10.0.0.2", 2}, {"10.0.0.3", 3}, {"10.0.0.3", 4},
          {"10.0.0.4", 5}, {"10.0.0.4", 6}, {"10.0.0.9", 8}, {"10.0.0.9", 7}},
         "10.0.0.9", 7},
        {"every place taken and the address among the busiest: the oldest of them, maybe its own",
         {{"10.0.0.9", 1}, {"10.0.0.2", 2}, {"10.0.0.3", 3}},
         "10.0.0.9", 0, HandshakePlaces{.total = 3, .perPeer = 2}},
        {"a larger share: the busiest address below it still gives way once all are taken",
         {{"10.0.0.2", 3}, {"10.0.0.2", 1}, {"10.0.0.3", 2}},
         "10.0.0.4", 1, HandshakePlaces{.total = 3, .perPeer = 3}},
        {"places left, each address within its share", {{"10.0.0.2", 1}, {"10.0.0.2", 2}}, "10.0.0.3", std::nullopt,
         HandshakePlaces{.total = 3, .perPeer = 2}},
        {"an unknown address is one address like any other", {{"", 1}, {"", 2}}, "", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(handshakeToClose(c.underWay, c.peer, c.places), c.closed) << c.what;
    }
}

}  // namespace
}  // namespace hushtally
