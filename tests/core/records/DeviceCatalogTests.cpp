/*
 * Exercises the look-ups from raw headphone texts to AirPods names, the reading of a device key
 * back into manufacturer and model, and the scans over records for keys and for the latest record
 * of a device. The look-up and parsing tests are tables of input and expected result, with the
 * input in the failure message. The record scans share two sample headphones and compare through
 * the key that a description yields, so spelling differences in case and blanks fall together.
 */
#include "records/DeviceCatalog.h"

#include <gtest/gtest.h>

namespace hushtally {
namespace DeviceCatalog {
// Has to stand in the namespace of Identity, because GoogleTest finds it by argument-dependent
// look-up. Without it a failed comparison would show the raw bytes of the struct.
void PrintTo(const Identity& identity, std::ostream* out) {
    *out << "(\"" << identity.manufacturer << "\", \"" << identity.model << "\")";
}
}  // namespace DeviceCatalog

namespace {

using DeviceCatalog::Identity;

TEST(DeviceCatalog, AirPodsModelNames) {
    struct Case {
        std::optional<std::string_view> model;
        std::optional<std::string_view> manufacturer;
        std::optional<std::string_view> name;
    };
    using std::nullopt;
    // The number after "device1," is decimal and is looked up in hex: 8207 is 0x200F, the model
    // that the text "0x200F" also finds near the end of the table. An absent or blank manufacturer
    // does not block a name, but a present one that is not Apple does, even with a valid product
    // id. Blanks around a manufacturer are ignored here.
    const std::vector<Case> cases{
        // Product ids, with and without a manufacturer.
        {"device1,8207", "Apple Inc.", "AirPods 2"},
        {"device1,8207", " apple ", "AirPods 2"},
        {"device1,8207", "Acme", nullopt},
        {"device1,8207", "Apple Computer", nullopt},
        {"device1,8207", nullopt, "AirPods 2"},
        {"device1,8207", "", "AirPods 2"},
        {"device1,8207", " \t\n", "AirPods 2"},
        {"DEVICE1,+8207", nullopt, "AirPods 2"},
        {"device1,0008207", nullopt, "AirPods 2"},
        {"device1,8202", nullopt, "AirPods Max 1（闪电）"},
        {"device1,8228", nullopt, "AirPods Pro 2（配 MagSafe 充电盒 (USB-C)）"},
        {"device1,8240", nullopt, "AirPods 5（配无线充电盒）"},
        // Formats to 0x2000, which is no model; the model text is not looked up again.
        {"device1,8192", nullopt, nullopt},
        {"device1,65535", nullopt, nullopt},
        // Not a 16-bit number after the prefix: the whole text is looked up, and is no code.
        {"device1,abc", nullopt, nullopt},
        {"device1,70000", nullopt, nullopt},
        {"device1,65536", nullopt, nullopt},
        {"device1,-1", nullopt, nullopt},
        {"device1,+", nullopt, nullopt},
        {"device1,", nullopt, nullopt},
        {"device1, 8207", nullopt, nullopt},
        // Model numbers and identifiers, folded before the look-up.
        {" A2698 ", nullopt, "AirPods Pro 2（配 MagSafe 闪电充电盒）"},
        {"\tA2698\n", "APPLE", "AirPods Pro 2（配 MagSafe 闪电充电盒）"},
        {"AirPods3,4", nullopt, "AirPods Pro 3"},
        {"airpodsmax1,1", nullopt, "AirPods Max 1"},
        {"0x200F", nullopt, "AirPods 2"},
        {"AirPods Pro", nullopt, nullopt},
        {"", nullopt, nullopt},
        {nullopt, "Apple", nullopt},
    };
    for (const auto& c : cases) {
        // An absent name equals only an absent result, so a row with nullopt fails if any name
        // comes back, even an empty one.
        EXPECT_EQ(DeviceCatalog::airPodsModelName(c.model, c.manufacturer), c.name)
            << "model " << c.model.value_or("(none)") << ", manufacturer " << c.manufacturer.value_or("(none)");
    }
}

// Case is ignored and the final dot is optional, but blanks count. airPodsModelName accepts "
// apple " while this function refuses " Apple", so a caller with raw text has to trim it first.
TEST(DeviceCatalog, AppleManufacturerSpellingsAreNotTrimmed) {
    for (const auto* text : {"Apple", "APPLE INC.", "apple inc", "ApPlE"}) {
        EXPECT_TRUE(DeviceCatalog::isAppleManufacturer(text)) << text;
    }
    for (const auto* text : {" Apple", "Apple ", "Apple Computer", "Apple Inc,", "", "appl"}) {
        EXPECT_FALSE(DeviceCatalog::isAppleManufacturer(text)) << text;
    }
}

// Looks for the display name as written, full-width brackets included, without folding case or
// trimming. A model number such as "a2096" is not a display name and is refused.
TEST(DeviceCatalog, KnownModelNamesMatchExactly) {
    EXPECT_TRUE(DeviceCatalog::isKnownModelName("AirPods Max 1"));
    EXPECT_TRUE(DeviceCatalog::isKnownModelName("AirPods Pro 2"));
    EXPECT_TRUE(DeviceCatalog::isKnownModelName("AirPods Pro 2（配 MagSafe 充电盒 (USB-C)）"));
    EXPECT_FALSE(DeviceCatalog::isKnownModelName("airpods max 1"));
    EXPECT_FALSE(DeviceCatalog::isKnownModelName("AirPods Max 1 "));
    EXPECT_FALSE(DeviceCatalog::isKnownModelName("AirPods Pro 2(配 MagSafe 充电盒 (USB-C))")) << "half-width";
    EXPECT_FALSE(DeviceCatalog::isKnownModelName("a2096"));
}

TEST(DeviceCatalog, IdentityReadsKeysBack) {
    struct Case {
        std::string key;
        Identity identity;
    };
    // The first three keys come from id(), so writer and reader are checked against each other.
    // The lengths count bytes and allow separators inside the texts: "kölner|a:1" takes 11 bytes,
    // as ö takes two, so the "|" within it is not taken for the end. The hand-written keys show
    // that a plus sign, leading zeros and "-0" pass as lengths: "+05" takes the five bytes "|2:x1"
    // as the model.
    const std::vector<Case> cases{
        {HeadphoneDevice{"Pods", "Apple Inc.", "AirPods Pro"}.id(), {"apple inc.", "airpods pro"}},
        {HeadphoneDevice{" Night Buds ", std::nullopt, std::nullopt}.id(), {"", "night buds"}},
        {HeadphoneDevice{"x", "Kölner|A:1", "型号 7:|"}.id(), {"kölner|a:1", "型号 7:|"}},
        {"hkdevice:+4:acme|+05:|2:x1", {"acme", "|2:x1"}},
        {"hkdevice:-0:|+2:x1", {"", "x1"}},
        // A length that cuts a character: the cut bytes read as replacement characters.
        {"hkdevice:1:\xC3|2:x1", {"\xEF\xBF\xBD", "x1"}},
        {"hkdevice:0:|3:\xE5\x9E\x8B", {"", "型"}},
        {"hkdevice:0:|2:\xE5\x9E", {"", "\xEF\xBF\xBD"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DeviceCatalog::identity(c.key), c.identity) << c.key;
    }
}

TEST(DeviceCatalog, IdentityRefusesMalformedKeys) {
    // Most of these vary the valid key "hkdevice:4:acme|2:x1". The prefix must match in case, four
    // bytes must be followed by "|", and the two bytes of the model must end the text exactly. An
    // empty manufacturer can be read back, as the test above shows, but an empty model is refused.
    const std::vector<std::string> keys{
        "hushtally-headphone:0F8FAD5B-D9CB-469F-A165-70867728950E",
        "未知设备",
        "HKDEVICE:4:acme|2:x1",
        "hkdevice:",
        "hkdevice:4:acme",                         // no "|"
        "hkdevice:4:acme#2:x1",                    // another byte where "|" belongs
        "hkdevice:4:acme|0:",                      // empty model
        "hkdevice:0:|0:",                          // empty model
        "hkdevice:4:acme|2:x1 ",                   // trailing byte
        "hkdevice:4:acme|2:x1|0:",                 // trailing part
        "hkdevice:4:acme|1:x1",                    // length short of the model
        "hkdevice:4:acm",                          // length past the end
        "hkdevice:4:acme|9:x1",                    // length past the end
        "hkdevice:4:acme|2:",                      // length past the end
        "hkdevice:9223372036854775807:acme|2:x1",  // largest length, past the end
        "hkdevice:9223372036854775808:acme|2:x1",  // overflows
        "hkdevice:99999999999999999999999:a|2:x1",  // overflows
        "hkdevice:18446744073709551620:acme|2:x1",  // would wrap to 4 in 64 bits
        "hkdevice:x:acme|2:x1",
        "hkdevice::acme|2:x1",
        "hkdevice:+:acme|2:x1",
        "hkdevice:-1:|2:x1",
        "hkdevice: 4:acme|2:x1",
        "hkdevice:4acme|2:x1",
        "hkdevice:4:acme|2x1",
        "hkdevice:4:acme|-2:x1",
    };
    for (const auto& key : keys) {
        // A refusal is an empty optional and not an exception, so a caller can pass any device
        // text and see whether it is a key of this form.
        EXPECT_EQ(DeviceCatalog::identity(key), std::nullopt) << key;
    }
}

// A record gets its key from info when that is given, else from the device text, else it counts as
// the unknown device. Passing nullopt for info with no device therefore makes an unknown one.
ListeningRecord record(std::string id, double start, double end, std::optional<HeadphoneDevice> info,
                       std::optional<std::string> device = std::nullopt) {
    return ListeningRecord{.id = std::move(id), .start = Date{start}, .end = Date{end}, .device = device,
                           .deviceInfo = info};
}

// Its key is "hkdevice:4:acme|2:x1", as the manufacturer and the model are folded to lower case
// before they are counted.
const HeadphoneDevice buds{"Buds", "Acme", "X1"};
const HeadphoneDevice pods{"Pods", "Apple Inc.", "AirPods Pro"};

TEST(DeviceCatalog, KeysAreDistinctAndSorted) {
    // Six records give four keys. Records 1, 2 and 6 share one, since " ACME " and "x1" fold to
    // the same texts as "Acme" and "X1", and record 5 has neither a description nor a device text.
    const std::vector<ListeningRecord> records{
        record("1", 0, 10, buds),
        record("2", 86400, 86410, HeadphoneDevice{"Buds", " ACME ", "x1", "other"}),
        record("3", 90000, 90010, std::nullopt, "Zed Phones"),
        record("4", 90000, 90010, pods),
        record("5", 90010, 90020, std::nullopt),
        record("6", 172800, 172810, buds),
    };
    // The order is by bytes: "Z" comes before "h", "hkdevice:10" before "hkdevice:4" because the
    // digit 1 is below 4, and the Chinese text last because its first byte is above ASCII.
    EXPECT_EQ(DeviceCatalog::keys(records),
              (std::vector<std::string>{"Zed Phones", "hkdevice:10:apple inc.|11:airpods pro", "hkdevice:4:acme|2:x1",
                                        "未知设备"}));
    EXPECT_TRUE(DeviceCatalog::keys({}).empty());
}

TEST(DeviceCatalog, LatestRecordAndItsDescription) {
    // The local identifier is not part of the key, so this description belongs to the same device
    // as buds but is not equal to it. That lets the test see which record a description was taken
    // from.
    auto renamed = buds;
    renamed.localIdentifier = "second";
    const std::vector<ListeningRecord> records{
        record("early", 0, 50, buds),     record("tie-first", 60, 100, renamed), record("other", 0, 500, pods),
        record("tie-second", 70, 100, buds), record("earlier-again", 0, 90, buds), record("text", 0, 80, std::nullopt, "phones"),
    };
    const auto key = buds.id();
    // The latest record is the one with the greatest end. For this key the ends are 50, 100, 100
    // and 90, and of the two at 100 the first in the list wins, although the second starts later.
    // The record "other" ends at 500 but has another key.
    EXPECT_EQ(DeviceCatalog::latestRecord(key, records)->id, "tie-first");
    EXPECT_EQ(DeviceCatalog::info(key, records), renamed);
    EXPECT_EQ(DeviceCatalog::latestRecord("phones", records)->id, "text");
    EXPECT_EQ(DeviceCatalog::info("phones", records), std::nullopt) << "the latest record carries no description";
    // A key that no record carries gives an empty result from both functions.
    EXPECT_EQ(DeviceCatalog::latestRecord("nobody", records), std::nullopt);
    EXPECT_EQ(DeviceCatalog::info("nobody", records), std::nullopt);
}

}  // namespace
}  // namespace hushtally
