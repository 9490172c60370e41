/*
 * Pins what a sync entry looks like outside the program and how two entries are ranked. The first
 * tests fix the stored field names and the id built from field and key; the next fixes the order
 * that decides which of two entries is newer. The JSON tests then compare exact text, decode it
 * back, and check which kind of error each malformed entry gives.
 */
#include "sync/DeviceSyncEntry.h"

#include <gtest/gtest.h>

namespace hushtally {
namespace {

using Field = DeviceSyncEntry::Field;
using Kind = Json::JsonError::Kind;

// Field and key stay the same, so that only date, revision and payload can tell two entries apart.
DeviceSyncEntry entry(double modified, std::string revision, std::optional<Bytes> payload = std::nullopt) {
    return DeviceSyncEntry{Field::name, "hkdevice:4:acme|2:x1", Date{modified}, std::move(revision), std::move(payload)};
}

TEST(DeviceSyncEntry, FieldRawValuesAreTheStoredNames) {
    // The position in this list is cast to Field below, so it must follow the order in which the
    // enum declares its values; a name out of place fails here.
    const std::vector<std::string_view> rawValues{
        "name",         "color",         "cardColor",  "removed",    "merge",          "order",
        "artwork",      "wearEdits",     "mood",       "profileName", "profileAvatar", "betaUserID",
        "betaNumber",   "headphoneModel", "headphoneList", "historyStart", "macOutput", "macBattery",
        "removedDeviceDetails",
    };
    for (std::size_t i = 0; i < rawValues.size(); ++i) {
        const auto field = static_cast<Field>(i);
        EXPECT_EQ(DeviceSyncEntry::rawValue(field), rawValues[i]);
        EXPECT_EQ(DeviceSyncEntry::fieldFromRawValue(rawValues[i]), field);
        EXPECT_EQ(DeviceSyncEntry::isJournaled(field), field != Field::macBattery) << rawValues[i];
    }
    // Names match whole and by case: a capital or a trailing space is enough to make a name
    // unknown.
    for (const auto* text : {"Name", "name ", "", "volume"}) {
        EXPECT_EQ(DeviceSyncEntry::fieldFromRawValue(text), std::nullopt) << text;
    }
}

TEST(DeviceSyncEntry, IdJoinsRawValueAndKey) {
    EXPECT_EQ((DeviceSyncEntry{Field::historyStart, "all", Date{}, "r", {}}).id(), "historyStart:all");
    // Colons in a key are kept as they are, so only the first colon of an id parts the field from
    // the key.
    EXPECT_EQ(DeviceSyncEntry::id(Field::name, "playback:a:b"), "name:playback:a:b");
}

TEST(DeviceSyncEntry, LaterDateThenGreaterRevisionIsNewer) {
    struct Case {
        DeviceSyncEntry a;
        DeviceSyncEntry b;
        bool aIsNewer;
        bool bIsNewer;
    };
    // The revision counts only when the dates are equal: a millisecond more beats "Z" with "A".
    // Revisions compare by character value, so "a" (0x61) is above "Z" (0x5A) and "9" (0x39), and
    // a longer text is above its own prefix.
    const std::vector<Case> cases{
        {entry(10.001, "A"), entry(10, "Z"), true, false},
        {entry(10, "B0000000"), entry(10, "A1111111"), true, false},
        {entry(10, "a"), entry(10, "Z"), true, false},
        {entry(10, "a"), entry(10, "9"), true, false},
        {entry(10, "ABC"), entry(10, "AB"), true, false},
        {entry(10, "SAME"), entry(10, "SAME"), false, false},
        {entry(10, "SAME", Bytes{1}), entry(10, "SAME", Bytes{2}), false, false},
        // Unicode scalar order, not UTF-16 order: U+10000 is above U+FF61, although its first
        // UTF-16 unit (a surrogate) is below it.
        {entry(10, "\xF0\x90\x80\x80"), entry(10, "\xEF\xBD\xA1"), true, false},
        {entry(10, "\xC3\xA9"), entry(10, "z"), true, false},
    };
    for (const auto& c : cases) {
        // Asked both ways round, since two entries with the same date and revision must each deny
        // being newer, even when their payloads differ.
        EXPECT_EQ(c.a.isNewer(c.b), c.aIsNewer) << c.a.revision << " vs " << c.b.revision;
        EXPECT_EQ(c.b.isNewer(c.a), c.bIsNewer) << c.b.revision << " vs " << c.a.revision;
    }
}

TEST(DeviceSyncEntryJson, WritesKeysInFieldOrderAndOmitsAnAbsentPayload) {
    const auto withPayload = DeviceSyncEntry{Field::cardColor, "k", Date{12.5}, "R", Bytes{1, 2}};
    const auto text = Json::encode(withPayload).value();
    // The bytes 1 and 2 become "AQI=" in Base64, with padding.
    EXPECT_EQ(text, R"({"field":"cardColor","key":"k","modified":12.5,"revision":"R","payload":"AQI="})");
    EXPECT_EQ(Json::decode<DeviceSyncEntry>(text).value(), withPayload);

    const auto cleared = DeviceSyncEntry{Field::removed, "k", Date{-978307200}, "R", std::nullopt};
    // A whole number of seconds is written with ".0", and an absent payload leaves out its key
    // instead of writing null.
    EXPECT_EQ(Json::encode(cleared).value(), R"({"field":"removed","key":"k","modified":-978307200.0,"revision":"R"})");
    // Reading is more lenient than writing: a number without a fraction, a null payload and an
    // unknown key all decode to the same entry.
    EXPECT_EQ(Json::decode<DeviceSyncEntry>(R"({"field":"removed","key":"k","modified":-978307200,"revision":"R",)"
                                            R"("payload":null,"extra":1})")
                  .value(),
              cleared);
}

TEST(DeviceSyncEntryJson, DecodingFailures) {
    struct Case {
        std::string json;
        Kind kind;
    };
    // The kinds keep near cases apart: an unknown field name is corrupted data but a number in its
    // place is a type mismatch, and a required key that is null gives another kind than one that
    // is missing. "AQI" fails because its padding is gone.
    const std::vector<Case> cases{
        {R"({"field":"Name","key":"k","modified":1,"revision":"r"})", Kind::dataCorrupted},
        {R"({"field":"volume","key":"k","modified":1,"revision":"r"})", Kind::dataCorrupted},
        {R"({"field":3,"key":"k","modified":1,"revision":"r"})", Kind::typeMismatch},
        {R"({"key":"k","modified":1,"revision":"r"})", Kind::keyNotFound},
        {R"({"field":"name","key":"k","modified":1})", Kind::keyNotFound},
        {R"({"field":"name","key":"k","modified":"1","revision":"r"})", Kind::typeMismatch},
        {R"({"field":"name","key":null,"modified":1,"revision":"r"})", Kind::valueNotFound},
        {R"({"field":"name","key":"k","modified":1,"revision":"r","payload":"AQI"})", Kind::dataCorrupted},
    };
    for (const auto& c : cases) {
        const auto decoded = Json::decode<DeviceSyncEntry>(c.json);
        // Stops the test here on a decoded value, because error() may be read only when decoding
        // failed.
        ASSERT_FALSE(decoded.has_value()) << c.json;
        EXPECT_EQ(decoded.error().kind, c.kind) << c.json << ": " << decoded.error().description();
    }
}

}  // namespace
}  // namespace hushtally
