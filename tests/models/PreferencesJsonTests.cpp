/*
 * Checks the JSON form of HeadphonePreferences and of the DeviceArtwork nested in it. Decoding
 * gives either a value or an error with a kind and a coding path, and both parts are checked where
 * a preference field is bad. Encoded text is compared character by character, so key order and the
 * omission of absent fields are part of the format. Round trips then show that the written text
 * reads back as an equal value.
 */
#include "models/DeviceArtwork.h"
#include "models/HeadphonePreferences.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hushtally {
namespace {

using Kind = Json::JsonError::Kind;

TEST(HeadphonePreferencesJson, EmptyAndFullForms) {
    // No field is required, so an empty object equals a default value, and a default value writes
    // no keys at all.
    const auto empty = Json::decode<HeadphonePreferences>("{}");
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(*empty, HeadphonePreferences{});
    EXPECT_EQ(Json::encode(HeadphonePreferences{}).value(), "{}");

    // Uses edge values: the largest 32-bit colour, 4294967295, and a date with half a second. The
    // bytes 1, 2, 3 become "AQID", and the absent original picture must leave no key in the text.
    const HeadphonePreferences full{
        "Commute",         AirPodsMaxColor::spaceGray,  0xFFFFFFFFu,
        Date{789316200.5}, "bundled-apple-airpodsmax2", DeviceArtwork{{1, 2, 3}, std::nullopt, true, 1}};
    const auto text = Json::encode(full);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(
        *text,
        R"({"displayName":"Commute","productColor":"spaceGray","cardColor":4294967295,"historyStart":789316200.5,)"
        R"("artworkSelectionID":"bundled-apple-airpodsmax2","customArtwork":{"png":"AQID","removesBackground":true,"cutoutVersion":1}})");
    EXPECT_EQ(Json::decode<HeadphonePreferences>(*text).value(), full);

    // An unknown key is ignored and null reads as absent. 3368652 is 0x3366CC in decimal.
    const auto extra = Json::decode<HeadphonePreferences>(R"({"cardColor":3368652,"tint":"x","displayName":null})");
    ASSERT_TRUE(extra.has_value());
    EXPECT_EQ(extra->cardColor, 0x3366CCu);
    EXPECT_EQ(extra->displayName, std::nullopt);
}

// A valid displayName does not rescue a bad productColor: the decode returns an error, not a
// partly filled value.
TEST(HeadphonePreferencesJson, OneBadFieldFailsTheWhole) {
    struct Case {
        std::string json;
        Kind kind;
        std::string path;
    };
    // A wrong JSON type or a number that does not fit is a typeMismatch; 4294967296 is one past
    // the 32-bit range. Text of the right type with unusable content is dataCorrupted. For a
    // missing key the path names the object that lacks it, "customArtwork", while bad content
    // names the field itself, and a wrong root has an empty path.
    const std::vector<Case> cases{
        {R"({"displayName":3})", Kind::typeMismatch, "displayName"},
        {R"({"displayName":"a","productColor":"red"})", Kind::dataCorrupted, "productColor"},
        {R"({"productColor":"SpaceGray"})", Kind::dataCorrupted, "productColor"},
        {R"({"cardColor":4294967296})", Kind::typeMismatch, "cardColor"},
        {R"({"cardColor":-1})", Kind::typeMismatch, "cardColor"},
        {R"({"cardColor":1.5})", Kind::typeMismatch, "cardColor"},
        {R"({"cardColor":"#3366CC"})", Kind::typeMismatch, "cardColor"},
        {R"({"historyStart":"2026-01-01"})", Kind::typeMismatch, "historyStart"},
        {R"({"artworkSelectionID":true})", Kind::typeMismatch, "artworkSelectionID"},
        {R"({"customArtwork":{"png":"AQID"}})", Kind::keyNotFound, "customArtwork"},
        {R"({"customArtwork":{"png":"AQI","removesBackground":true}})", Kind::dataCorrupted, "customArtwork.png"},
        {R"([])", Kind::typeMismatch, ""},
    };
    for (const auto& c : cases) {
        const auto decoded = Json::decode<HeadphonePreferences>(c.json);
        // Must come before the next two checks, since error() has a meaning just for a failed
        // decode.
        ASSERT_FALSE(decoded.has_value()) << c.json;
        EXPECT_EQ(decoded.error().kind, c.kind) << c.json;
        EXPECT_EQ(decoded.error().codingPath, c.path) << c.json;
    }
}

TEST(DeviceArtworkJson, RequiredAndOptionalKeys) {
    // "iVBO" decodes to the three bytes 0x89, 0x50, 0x4E. The unknown key is dropped, so it is
    // gone when the value is written again.
    const auto minimal = Json::decode<DeviceArtwork>(R"({"png":"iVBO","removesBackground":false,"other":1})");
    ASSERT_TRUE(minimal.has_value());
    EXPECT_EQ(*minimal, (DeviceArtwork{{0x89, 0x50, 0x4E}, std::nullopt, false, std::nullopt}));
    EXPECT_EQ(Json::encode(*minimal).value(), R"({"png":"iVBO","removesBackground":false})");

    const DeviceArtwork cut{{1}, Bytes{2, 3}, true, 1};
    EXPECT_EQ(Json::encode(cut).value(),
              R"({"png":"AQ==","originalPNG":"AgM=","removesBackground":true,"cutoutVersion":1})");
    EXPECT_EQ(Json::decode<DeviceArtwork>(Json::encode(cut).value()).value(), cut);

    // cutoutVersion takes part in equality, and an absent version is not the same as version 1.
    auto uncut = cut;
    uncut.cutoutVersion = std::nullopt;
    EXPECT_NE(uncut, cut);

    EXPECT_EQ(Json::decode<DeviceArtwork>(R"({"png":"AQ=="})").error().kind, Kind::keyNotFound);
    EXPECT_EQ(Json::decode<DeviceArtwork>(R"({"removesBackground":true})").error().kind, Kind::keyNotFound);
    // Strict Base64: no white space, no URL-safe letters, padding required.
    EXPECT_EQ(Json::decode<DeviceArtwork>(R"({"png":"AQ","removesBackground":true})").error().kind,
              Kind::dataCorrupted);
    EXPECT_EQ(Json::decode<DeviceArtwork>(R"({"png":"A Q==","removesBackground":true})").error().kind,
              Kind::dataCorrupted);
    // Numbers are not bent to fit: 1 does not pass for true, and 1.5 is not cut to 1.
    EXPECT_EQ(Json::decode<DeviceArtwork>(R"({"png":"AQ==","removesBackground":1})").error().kind, Kind::typeMismatch);
    EXPECT_EQ(
        Json::decode<DeviceArtwork>(R"({"png":"AQ==","removesBackground":true,"cutoutVersion":1.5})").error().kind,
        Kind::typeMismatch);
}

}  // namespace
}  // namespace hushtally
