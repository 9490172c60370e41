/*
 * Checks the container that holds a record's fields and the bytes it is stored as. The container
 * is compared with std::map, both for its order and for the outcome of each change, since equal
 * fields must encode to equal bytes however they were put in. The encoding is then tested in both
 * directions: a sample of values must come back exactly, and shortened or altered bytes must be
 * refused with a stated reason. The tests share the sample from everyKind.
 */
#include "sync/CloudFieldCoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <random>

namespace hushtally {
namespace {

using Fields = CloudFieldCoding::Fields;

// Values that are easily lost on the way: an empty text, a negative zero, a sum that is not
// exactly 0.3, and a text with a zero byte inside. That text is given its length of 5 because the
// constructor would otherwise stop after the "a".
std::vector<std::pair<std::string, CloudValue>> everyKind() {
    return {
        {"asset", CloudAsset{Bytes{0, 1, 255}}},
        {"date", Date{788000000.123456789}},
        {"emptyText", std::string()},
        {"integer", std::int64_t{-42}},
        {"negativeZero", -0.0},
        {"real", 0.1 + 0.2},
        {"text", std::string("a\0\xe4\xb8\xad", 5)},
    };
}

// Lets the fields be compared with the expected map in one step. A key held twice would vanish
// here, since a map keeps one entry for each.
std::map<std::string, CloudValue, std::less<>> asMap(const Fields& fields) {
    return {fields.begin(), fields.end()};
}

TEST(CloudFields, SameFieldsInAnyInsertionOrderAreEqualKeyOrderedAndEncodeAlike) {
    auto entries = everyKind();
    Fields reference;
    for (const auto& [key, value] : entries) reference.insert_or_assign(key, value);
    std::vector<std::string> keys;
    for (const auto& entry : reference) keys.push_back(entry.first);
    EXPECT_TRUE(std::ranges::is_sorted(keys));
    // The keys of the sample are all different, so none may be lost while inserting.
    EXPECT_EQ(keys.size(), entries.size());

    // A fixed seed repeats the same orders on every run, so a failing round can be played again.
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        std::ranges::shuffle(entries, random);
        Fields byEmplace;
        Fields byAssign;
        for (const auto& [key, value] : entries) {
            byEmplace.emplace(key, value);
            byAssign.insert_or_assign(key, value);
        }
        EXPECT_EQ(byEmplace, reference) << "round " << round;
        EXPECT_EQ(byAssign, reference) << "round " << round;
        EXPECT_EQ(CloudFieldCoding::encoded(byAssign), CloudFieldCoding::encoded(reference));
    }
}

// Random inserts, replacements and removals against std::map, whose rules the fields follow.
TEST(CloudFields, FollowTheRulesOfAMapThroughAnySequenceOfChanges) {
    // Chosen for ordering: "b" is the beginning of "ba", and the empty key sorts before all
    // others. Having only eight keys makes the steps hit present and absent ones often.
    const std::vector<std::string> keys = {"a", "b", "ba", "c", "modified", "payload", "z", ""};
    std::mt19937 random(11);
    Fields fields;
    std::map<std::string, CloudValue, std::less<>> expected;
    for (int step = 0; step < 2000; ++step) {
        const std::string& key = keys[random() % keys.size()];
        // The step number makes each value unique, which shows whether an old value was kept, as
        // emplace must do, or replaced, as insert_or_assign must.
        const CloudValue value = std::int64_t{step};
        switch (random() % 4) {
        case 0: {
            const bool added = fields.emplace(key, value).second;
            EXPECT_EQ(added, expected.emplace(key, value).second);
            break;
        }
        case 1: {
            const auto [place, added] = fields.insert_or_assign(key, value);
            EXPECT_EQ(added, expected.insert_or_assign(key, value).second);
            EXPECT_EQ(place->first, key);
            break;
        }
        case 2:
            EXPECT_EQ(fields.erase(key), expected.erase(key));
            break;
        // Looks a key up and removes it through the iterator, the other way to erase besides the
        // one by key.
        default:
            if (const auto found = fields.find(key); found != fields.end()) {
                EXPECT_EQ(found->second, expected.at(key));
                fields.erase(found);
                expected.erase(key);
            } else {
                EXPECT_FALSE(expected.contains(key));
            }
        }
        ASSERT_EQ(asMap(fields), expected) << "step " << step;
        // Needed beside the comparison above, because asMap would hide a key that is stored twice.
        ASSERT_EQ(fields.size(), expected.size());
    }
}

TEST(CloudFieldCoding, EveryKindComesBackBitForBit) {
    Fields fields;
    for (const auto& [key, value] : everyKind()) fields.insert_or_assign(key, value);
    const auto decoded = CloudFieldCoding::decoded(CloudFieldCoding::encoded(fields));
    ASSERT_TRUE(decoded.has_value()) << decoded.error();
    EXPECT_EQ(*decoded, fields);
    // Tested apart because -0.0 == 0.0 holds for doubles, so the comparison above could pass with
    // the sign lost.
    EXPECT_TRUE(std::signbit(std::get<double>(decoded->find("negativeZero")->second)));
    EXPECT_TRUE(CloudFieldCoding::decoded(CloudFieldCoding::encoded(Fields{})).has_value());
}

// A damaged stored row must be refused with a reason, never read past its end or make the reader
// reserve what a damaged count claims.
TEST(CloudFieldCoding, CutOrDamagedBytesAreRefused) {
    Fields fields;
    for (const auto& [key, value] : everyKind()) fields.insert_or_assign(key, value);
    const Bytes whole = CloudFieldCoding::encoded(fields);
    // Tries every shorter length from 0 to one byte less than the whole, so a cut falls inside
    // each part of the encoding once.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_FALSE(CloudFieldCoding::decoded(cut).has_value()) << "cut at " << length;
    }

    Bytes trailing = whole;
    trailing.push_back(0);
    Bytes unknownKind = CloudFieldCoding::encoded(Fields{});
    // The count follows the format byte with its lowest byte first, so setting index 1 makes it
    // one. The bytes added next are a key length of 1, the key k and a kind of 9.
    unknownKind[1] = 1;  // one field
    unknownKind.insert(unknownKind.end(), {1, 0, 0, 0, 'k', 9});
    // Claims 0xffffffff fields but holds one, k with an empty text. Reading must stop at the
    // second field, where no key is left, hence the reason about a truncated key.
    const Bytes hugeCount = {1, 0xff, 0xff, 0xff, 0xff, 1, 0, 0, 0, 'k', 3, 0, 0, 0, 0};
    // The count is right here, but the text claims 0xffffffff bytes and none follow.
    const Bytes hugeText = {1, 1, 0, 0, 0, 1, 0, 0, 0, 'k', 3, 0xff, 0xff, 0xff, 0xff};
    const struct {
        const char* name;
        Bytes bytes;
        const char* reason;
    } cases[] = {
        {"empty", {}, "unknown field format"},
        {"other format", {2, 0, 0, 0, 0}, "unknown field format"},
        {"bytes after the fields", trailing, "bytes after the last field"},
        {"unknown kind", unknownKind, "damaged value of field k"},
        {"count past the bytes", hugeCount, "truncated field key"},
        {"text length past the bytes", hugeText, "damaged value of field k"},
    };
    for (const auto& item : cases) {
        const auto decoded = CloudFieldCoding::decoded(item.bytes);
        ASSERT_FALSE(decoded.has_value()) << item.name;
        // Compares the exact reason, so bytes refused by a different check than the intended one
        // also fail the test.
        EXPECT_EQ(decoded.error(), item.reason) << item.name;
    }
}

}  // namespace
}  // namespace hushtally
