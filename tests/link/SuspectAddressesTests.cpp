#include "link/SuspectAddresses.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace hushtally {
namespace {

using namespace std::chrono_literals;
using LocalHistoryLink::SuspectAddresses;

// An address is suspect from its failure until `memory` later, or until a connection from it proves
// the key; beyond `most` addresses, a new one is recorded only once old ones are forgotten.
TEST(SuspectAddresses, AnAddressIsSuspectFromItsFailureUntilForgottenOrProved) {
    struct Case {
        const char* what;
        std::function<void(SuspectAddresses&)> events;  // with at most 2 addresses and a memory of 10 s
        std::vector<std::pair<const char*, bool>> suspectAt20s;
    };
    const Case cases[] = {
        {"never failed", [](SuspectAddresses&) {}, {{"a", false}}},
        {"failed lately", [](SuspectAddresses& s) { s.failed("a", 15s); }, {{"a", true}, {"b", false}}},
        {"failed exactly its memory ago", [](SuspectAddresses& s) { s.failed("a", 10s); }, {{"a", false}}},
        {"failed long ago, then again", [](SuspectAddresses& s) { s.failed("a", 1s), s.failed("a", 12s); }, {{"a", true}}},
        {"failed, then proved the key", [](SuspectAddresses& s) { s.failed("a", 15s), s.proved("a"); }, {{"a", false}}},
        {"a third while two are kept and none forgotten",
         [](SuspectAddresses& s) { s.failed("a", 14s), s.failed("b", 14s), s.failed("c", 15s); },
         {{"a", true}, {"b", true}, {"c", false}}},
        {"a third once one of two is forgotten",
         [](SuspectAddresses& s) { s.failed("a", 1s), s.failed("b", 14s), s.failed("c", 15s); },
         {{"a", false}, {"b", true}, {"c", true}}},
    };
    for (const auto& c : cases) {
        SuspectAddresses suspects(2, 10s);
        c.events(suspects);
        for (const auto& [address, suspect] : c.suspectAt20s) {
            EXPECT_EQ(suspects.isSuspect(address, 20s), suspect) << c.what << ": " << address;
        }
        EXPECT_LE(suspects.size(), 2u) << c.what;
    }
}

}  // namespace
}  // namespace hushtally
