/*
 * Exercises decoding of the widget's image archive, either whole or narrowed by a selection, along
 * with encoding, device look-up and the emptiness of selections. The main test takes the fixture
 * archive as a JSON tree, damages one copy per case, and decodes it through both entry points. A
 * damaged image is dropped when a selection asked for it but is an error in a plain decode, and
 * much of the table explores that difference.
 */
#include "formats/WidgetArchiveAssets.h"

#include "WidgetFixtures.h"

#include "core/support/JsonTree.h"

#include <gtest/gtest.h>

#include <functional>
#include <variant>

namespace hushtally {
namespace {

using Json::JsonError;
using WidgetFixtures::png;
using Device = WidgetArchiveAssets::Device;
using Selection = WidgetArchiveAssets::Selection;
using Source = WidgetArchiveAssets::ArtworkSource;

// Expected both when an artwork source holds two known cases and when it holds none.
constexpr std::string_view invalidCaseCount = "Invalid number of keys found, expected one.";

// Goes through the encoder, so the spoiled trees start from the same layout that production code
// writes.
JsonTree archiveJson() { return JsonTree::parse(Json::encode(WidgetFixtures::archive()).value()); }

// What is left of a device once its selected images turn out to be unusable: key and colour
// survive, and the images are absent.
Device bare(std::string key, std::int64_t accent) { return Device{std::move(key), accent}; }

// An empty message means that the wording is not checked, only the kind and the path.
struct Failure {
    JsonError::Kind kind;
    std::string path;
    std::string_view message = {};
};

TEST(WidgetArchiveAssets, SelectiveAndPlainDecoding) {
    const auto noChange = [](JsonTree&) {};
    // Damages one device image and one mood, leaving their neighbours intact, to show that a bad
    // image does not take the others with it.
    const auto brokenSticker = [](JsonTree& file) {
        file["devices"][0]["stickerPNG"] = "not base64!";
        file["moods"]["happy"] = "@@@@";
    };
    // Both members are known source cases, so the decoder cannot choose one and must reject the
    // object.
    const JsonTree twoCases{{"custom", {{"number", 1}, {"modified", 0}}}, {"remote", {{"_0", "https://a"}}}};
    // An absent selection asks for a plain decode of everything, which is different from a
    // selection that names nothing and yields an empty archive.
    struct Case {
        std::string name;
        std::function<void(JsonTree&)> spoil;
        std::optional<Selection> selection;
        std::variant<WidgetArchiveAssets, Failure> expected;
    };
    // Image tags tell which member was read: k1 carries 10 for artwork, 11 for sticker and 12 for
    // background, while k2 starts at 20 and k3 at 30. Combined selections are merged per device,
    // so k1 gets artwork and background but no sticker, and k2 only its sticker. Once any device
    // is selected, the key and colour of every device are still required, selected or not. Keys
    // that match nothing give an empty device list, while asking for no devices leaves the list
    // absent.
    const std::vector<Case> cases{
        {"artwork of one of three devices", noChange, Selection{Selection::Artwork{{"k2"}}},
         WidgetArchiveAssets{std::vector{Device{"k2", 0x445566, png(20)}}, std::nullopt}},
        {"poster", noChange, Selection{Selection::Poster{{"k3"}}},
         WidgetArchiveAssets{std::vector{Device{"k3", 0x778899, png(30), std::nullopt, png(32)}}, std::nullopt}},
        {"stickers with moods only partly present", noChange, Selection{Selection::Stickers{{}, {"calm", "sad"}}},
         WidgetArchiveAssets{std::nullopt, std::map<std::string, Bytes>{{"calm", png(40)}}}},
        {"broken selected images are dropped", brokenSticker,
         Selection{Selection::Stickers{{"k1", "k2"}, {"calm", "happy"}}},
         WidgetArchiveAssets{std::vector{bare("k1", 0x112233), Device{"k2", 0x445566, std::nullopt, png(21)}},
                             std::map<std::string, Bytes>{{"calm", png(40)}}}},
        {"broken image without a selection", brokenSticker, std::nullopt,
         Failure{JsonError::Kind::dataCorrupted, "devices[0].stickerPNG"}},
        {"selected image of the wrong type is dropped", [](auto& file) { file["devices"][0]["artworkPNG"] = 5; },
         Selection{Selection::Poster{{"k1"}}},
         WidgetArchiveAssets{std::vector{Device{"k1", 0x112233, std::nullopt, std::nullopt, png(12)}}, std::nullopt}},
        {"stickers on a file without moods", [](auto& file) { file.erase("moods"); },
         Selection{Selection::Stickers{{"k1"}, {"calm"}}},
         WidgetArchiveAssets{std::vector{Device{"k1", 0x112233, std::nullopt, png(11)}}, std::nullopt}},
        {"moods that are not an object", [](auto& file) { file["moods"] = {1}; },
         Selection{Selection::Stickers{{}, {"calm"}}}, WidgetArchiveAssets{}},
        {"several readers' selections in one read", noChange,
         Selection::combined({Selection{Selection::Artwork{{"k1"}}}, Selection{Selection::Stickers{{"k2"}, {"calm"}}},
                              Selection{Selection::Poster{{"k1", "zz"}}}}),
         WidgetArchiveAssets{std::vector{Device{"k1", 0x112233, png(10), std::nullopt, png(12)},
                                         Device{"k2", 0x445566, std::nullopt, png(21)}},
                             std::map<std::string, Bytes>{{"calm", png(40)}}}},
        {"selections that name nothing together", noChange,
         Selection::combined({Selection{Selection::Artwork{{}}}, Selection{Selection::Stickers{{}, {}}}}), WidgetArchiveAssets{}},
        {"keys that match no device", noChange, Selection{Selection::Artwork{{"zz"}}},
         WidgetArchiveAssets{std::vector<Device>{}, std::nullopt}},
        {"unselected members are never examined",
         [&](auto& file) {
             // Each spoiled spot lies outside what artwork for k1 needs. Even k1's own artwork
             // source is ignored, since a selection returns images but no source.
             file["devices"][0]["artworkSource"] = JsonTree::object();
             file["devices"][1]["artworkSource"] = twoCases;
             file["devices"][2]["backgroundPNG"] = "%%%";
             file["moods"]["calm"] = 1;
         },
         Selection{Selection::Artwork{{"k1"}}},
         WidgetArchiveAssets{std::vector{Device{"k1", 0x112233, png(10)}}, std::nullopt}},
        {"devices are not read for no device keys", [](auto& file) { file["devices"] = "garbage"; },
         Selection{Selection::Stickers{{}, {"happy"}}},
         WidgetArchiveAssets{std::nullopt, std::map<std::string, Bytes>{{"happy", png(41)}}}},
        {"null devices", [](auto& file) { file["devices"] = nullptr; }, Selection{Selection::Artwork{{"k1"}}},
         WidgetArchiveAssets{}},
        {"every device needs its key", [](auto& file) { file["devices"][2].erase("deviceKey"); },
         Selection{Selection::Artwork{{"k1"}}}, Failure{JsonError::Kind::keyNotFound, "devices[2]"}},
        {"every device needs its colour", [](auto& file) { file["devices"][1]["accentHex"] = "blue"; },
         Selection{Selection::Artwork{{"k1"}}}, Failure{JsonError::Kind::typeMismatch, "devices[1].accentHex"}},
        {"devices that are not an array", [](auto& file) { file["devices"] = "garbage"; },
         Selection{Selection::Artwork{{"k1"}}}, Failure{JsonError::Kind::typeMismatch, "devices"}},
        {"a device that is not an object", [](auto& file) { file["devices"][1] = 3; },
         Selection{Selection::Poster{{"k1"}}}, Failure{JsonError::Kind::typeMismatch, "devices[1]"}},
        {"a top level that is not an object, empty selection", [](auto& file) { file = {1}; },
         Selection{Selection::Artwork{{}}}, Failure{JsonError::Kind::typeMismatch, ""}},
        {"a top level that is not an object", [](auto& file) { file = {1}; }, std::nullopt,
         Failure{JsonError::Kind::typeMismatch, ""}},
        {"artwork source with two cases", [&](auto& file) { file["devices"][1]["artworkSource"] = twoCases; },
         std::nullopt, Failure{JsonError::Kind::typeMismatch, "devices[1].artworkSource", invalidCaseCount}},
        {"artwork source without a case",
         [](auto& file) { file["devices"][1]["artworkSource"] = {{"other", {{"asset", "a"}}}}; }, std::nullopt,
         Failure{JsonError::Kind::typeMismatch, "devices[1].artworkSource", invalidCaseCount}},
        {"an unknown member beside a case", [](auto& file) { file["devices"][1]["artworkSource"]["note"] = 1; },
         std::nullopt, WidgetFixtures::archive()},
        {"a case without its required value",
         [](auto& file) { file["devices"][0]["artworkSource"]["custom"].erase("modified"); }, std::nullopt,
         Failure{JsonError::Kind::keyNotFound, "devices[0].artworkSource.custom"}},
        {"a negative custom number", [](auto& file) { file["devices"][0]["artworkSource"]["custom"]["number"] = -1; },
         std::nullopt, Failure{JsonError::Kind::typeMismatch, "devices[0].artworkSource.custom.number"}},
        {"a remote address that is no URL",
         [](auto& file) { file["devices"][2]["artworkSource"]["remote"]["_0"] = "https://a b"; }, std::nullopt,
         Failure{JsonError::Kind::dataCorrupted, "devices[2].artworkSource.remote._0", "Invalid URL string."}},
        {"a broken mood image without a selection", [](auto& file) { file["moods"]["happy"] = "@@@@"; },
         std::nullopt, Failure{JsonError::Kind::dataCorrupted, "moods.happy"}},
    };
    for (const auto& c : cases) {
        // A fresh tree for each case, because spoiling edits it in place.
        JsonTree file = archiveJson();
        c.spoil(file);
        const auto decoded = WidgetArchiveAssets::decode(file.dump(), c.selection);
        // The text handed over whole decodes alike.
        const auto owned = WidgetArchiveAssets::decodeOwned(file.dump(), c.selection);
        // Compares whole results, so failures must agree between the two entry points as well as
        // decoded archives.
        EXPECT_TRUE(owned == decoded) << c.name;
        if (const auto* expected = std::get_if<WidgetArchiveAssets>(&c.expected)) {
            // The error is read only while building the failure message; a successful result never
            // has its error accessed.
            ASSERT_TRUE(decoded.has_value()) << c.name << ": " << decoded.error().description();
            EXPECT_TRUE(*decoded == *expected) << c.name << ": " << Json::encode(*decoded).value();
        } else {
            const auto& failure = std::get<Failure>(c.expected);
            ASSERT_FALSE(decoded.has_value()) << c.name;
            EXPECT_EQ(decoded.error().kind, failure.kind) << c.name << ": " << decoded.error().description();
            EXPECT_EQ(decoded.error().codingPath, failure.path) << c.name;
            if (!failure.message.empty()) {
                EXPECT_EQ(decoded.error().message, failure.message) << c.name;
            }
        }
    }
    // Malformed text is reported even though the selection names nothing, so an empty selection
    // does not skip parsing.
    EXPECT_EQ(WidgetArchiveAssets::decode("{\"devices\":", Selection{Selection::Artwork{{}}}).error().kind,
              JsonError::Kind::invalidJson);
}

TEST(WidgetArchiveAssets, PlainCodingReproducesEveryMember) {
    const WidgetArchiveAssets original = WidgetFixtures::archive();
    const std::string text = Json::encode(original).value();
    const auto decoded = WidgetArchiveAssets::decode(text);
    ASSERT_TRUE(decoded.has_value()) << decoded.error().description();
    EXPECT_TRUE(*decoded == original);
    // Encoding the decoded archive again must give identical text, which catches a member lost or
    // reordered on the way even if equality overlooked it.
    EXPECT_EQ(Json::encode(*decoded).value(), text);
    // The generic JSON entry point has to agree with the class's own decode.
    EXPECT_TRUE(Json::decode<WidgetArchiveAssets>(text).value() == original);

    // The number is an unsigned 64-bit integer written in full, never through a double.
    EXPECT_NE(text.find(R"("artworkSource":{"custom":{"number":18446744073709551557,"modified":750000000.125}})"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(R"("artworkSource":{"remote":{"_0":"https://img.example.com/a%20b.png?v=2","cutoutVersion":3}})"),
              std::string::npos)
        << text;

    // Only the bundled source's asset is given, so its optional date must vanish from the text
    // just like the three absent images.
    const WidgetArchiveAssets sparse{std::vector{Device{"k", 1, std::nullopt, std::nullopt, std::nullopt,
                                                        Source{Source::Bundled{"Case"}}}}};
    EXPECT_EQ(Json::encode(sparse).value(),
              R"({"devices":[{"deviceKey":"k","accentHex":1,"artworkSource":{"bundled":{"asset":"Case"}}}]})");
    // Absent devices and moods leave no keys behind, not nulls or empty containers.
    EXPECT_EQ(Json::encode(WidgetArchiveAssets{}).value(), "{}");
}

TEST(WidgetArchiveAssets, AnAddressThatIsNoURLIsNotWritten) {
    // In turn: an empty address, a space in the host, a percent escape cut short after one digit,
    // and a host letter outside ASCII.
    for (const auto* url : {"", "https://a b", "https://a/%2", "https://ä.example"}) {
        const auto text = Json::encode(Source{Source::Remote{url}});
        ASSERT_FALSE(text.has_value()) << url;
        EXPECT_EQ(text.error().kind, JsonError::Kind::invalidValue);
        // The path starts at the case name because the source is encoded on its own here, with no
        // device around it.
        EXPECT_EQ(text.error().codingPath, "remote._0");
    }
}

TEST(WidgetArchiveAssets, DeviceLookUpAndBackgroundForTheCurrentColour) {
    WidgetArchiveAssets assets = WidgetFixtures::archive();
    // A second device with the same key; look-up must still return the first. The append comes
    // before any pointer or reference is taken, since growing the vector could invalidate them.
    assets.devices->push_back(Device{"k1", 0});
    EXPECT_EQ(assets.device("k1"), &assets.devices->at(0));
    // Keys are matched case-sensitively.
    EXPECT_EQ(assets.device("K1"), nullptr);
    EXPECT_EQ(WidgetArchiveAssets{}.device("k1"), nullptr);

    const Device& device = assets.devices->at(2);
    // The background is handed out only if the asked colour equals the device's accent; one step
    // off, 0x778898, gives null.
    ASSERT_NE(device.background(0x778899), nullptr);
    EXPECT_EQ(*device.background(0x778899), png(32));
    EXPECT_EQ(device.background(0x778898), nullptr);
    // The colours match here, but there is no image, so the result is still null.
    EXPECT_EQ((Device{"k", 5}.background(5)), nullptr);
}

TEST(WidgetArchiveAssets, SelectionIsEmptyWithoutDevicesAndMoods) {
    // A selection counts as empty only when it names neither devices nor moods; either one alone
    // makes it non-empty.
    EXPECT_TRUE(Selection{Selection::Artwork{}}.isEmpty());
    EXPECT_TRUE(Selection{Selection::Stickers{}}.isEmpty());
    EXPECT_FALSE((Selection{Selection::Stickers{{}, {"calm"}}}.isEmpty()));
    EXPECT_FALSE((Selection{Selection::Stickers{{"k"}, {}}}.isEmpty()));
    EXPECT_FALSE(Selection{Selection::Poster{{"k"}}}.isEmpty());
}

}  // namespace
}  // namespace hushtally
