/*
 * Tests how the battery cache is stored as a binary property list and read back, and how the
 * property-list reader beneath it copes with damaged bytes. Decoding accepts only the current
 * layout and reports an error kind with a path, while loading also converts the older layout and
 * falls back to an empty cache. Small builders assemble property lists by hand, so layouts the
 * encoder would not write can be tried. One shared cache with extreme values feeds the round trip,
 * the comparison with plistutil and the mutation test, so changing it affects all three.
 */
#include "monitoring/BatteryCache.h"
#include "monitoring/BinaryPropertyList.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace hushtally {
namespace {

using HeadphoneBattery::Identity;
using HeadphoneBattery::Level;
using HeadphoneBattery::Part;
using HeadphoneBattery::Reading;
namespace Plist = BinaryPropertyList;

// Sets only the name, the levels and optionally the group; the other ids stay empty.
Reading reading(std::string name, std::vector<Level> levels, std::optional<std::string> group = std::nullopt) {
    return Reading{std::move(name), std::nullopt, std::move(group), std::nullopt, std::nullopt, std::move(levels)};
}

// Gathers values that are easily lost in storage: fractional seconds, a time just before the
// reference date, text outside ASCII, 64-bit extremes, and optional fields both set and unset.
BatteryCache richCache() {
    // The whole seconds are 2026-01-05 14:30:00 UTC counted from 2001, the date expected in the
    // XML further down; changing one means changing the other.
    BatteryCache cache{Date{789316200.123456789}, {}};
    Reading pods{"王小明的 AirPods Pro", 8228, "0F8FAD5B-D9CB-469F-A165-70867728950E", 76, 8228,
                 {{Part::left, 80}, {Part::right, 70}, {Part::chargingCase, 40}}};
    cache.samples.emplace(HeadphoneBattery::identity(pods),
                          BatterySample{pods, Date{789316100.000000123}, false,
                                        HeadphoneBatteryDisplay::Device::Identity{"hushtally-headphone:X", "LOCAL-1"}, false,
                                        std::nullopt});
    Reading wide{"Wide ids 🎧", std::numeric_limits<std::int64_t>::max(), std::nullopt, std::numeric_limits<std::int64_t>::min(),
                 -1, {{Part::headset, 0}}};
    // The time lies a fraction of a microsecond before the reference date, so both sign and
    // precision must survive. This sample also sets the last optional flag, which the first one
    // leaves empty.
    cache.samples.emplace(HeadphoneBattery::identity(wide),
                          BatterySample{wide, Date{-1e-7}, true, HeadphoneBatteryDisplay::Device::Identity{"k", std::nullopt},
                                        true, true});
    // Enough samples that counts no longer fit the marker (15 and more elements).
    for (int i = 0; i < 20; ++i) {
        Reading r = reading("Buds " + std::to_string(i), {{Part::headset, i}});
        // The vendor number differs per sample, as does the name, so each of the 20 gets its own
        // identity. That matters because emplace silently skips an identity already present.
        r.vendorID = 70000 + i;
        cache.samples.emplace(HeadphoneBattery::identity(r), BatterySample{r, Date{1.0 * i}, i % 2 == 0});
    }
    return cache;
}

// A failed encode is recorded but does not stop the test, as a fatal assertion cannot be used in a
// function returning a value. The empty bytes then fail in the decoder.
Bytes encodedPlist(const Plist::Value& value) {
    auto bytes = Plist::encode(value);
    EXPECT_TRUE(bytes);
    return bytes.value_or(Bytes{});
}

// The part is given as stored text, such as Left or Single, so unknown spellings can be tried too.
Plist::Value levelValue(const char* part, std::int64_t percentage) {
    return Plist::Dictionary{{"part", part}, {"percentage", percentage}};
}

Plist::Value readingValue(const char* name, Plist::Array levels) {
    return Plist::Dictionary{{"name", name}, {"levels", std::move(levels)}};
}

// Holds just the keys a current sample needs, so a failure in the table below comes from the one
// thing a case changes.
Plist::Value sampleValue(Plist::Value readingValue) {
    return Plist::Dictionary{{"reading", std::move(readingValue)}, {"successfulAt", Date{5}}, {"isStale", false}};
}

// An identity is stored as a dictionary with a single key naming its case, whose value is another
// dictionary; the group id sits in there under _0.
Plist::Value groupIdentity(const char* id) { return Plist::Dictionary{{"group", Plist::Dictionary{{"_0", id}}}}; }

TEST(BatteryCache, RoundTrips) {
    const BatteryCache cache = richCache();
    const auto bytes = encodeBatteryCache(cache);
    ASSERT_TRUE(bytes);
    const auto decoded = decodeBatteryCache(*bytes);
    // On failure the path and message are printed, since the bytes themselves say little.
    ASSERT_TRUE(decoded) << decoded.error().codingPath << ": " << decoded.error().message;
    EXPECT_EQ(*decoded, cache);

    // A cache without samples is still valid and must keep its check time, both when decoded
    // strictly and when loaded.
    const BatteryCache empty{Date{12.5}, {}};
    EXPECT_EQ(decodeBatteryCache(*encodeBatteryCache(empty)), empty);
    const auto loaded = loadBatteryCache(*encodeBatteryCache(empty));
    EXPECT_EQ(loaded.checkedAt, Date{12.5});
    EXPECT_TRUE(loaded.samples.empty());
}

// Each layout has one fault, and the test fixes both the error kind and the path to it. Paths
// point at the value that is wrong or, for a missing key, at the dictionary that lacks it; the
// root has an empty path.
TEST(BatteryCache, UnreadableCurrentLayouts) {
    const Plist::Value sample = sampleValue(readingValue("A", {levelValue("Left", 5)}));
    struct Case {
        std::string name;
        Plist::Value root;
        BatteryCacheError::Kind kind;
        std::string path;
    };
    const auto root = [](Plist::Array samples) {
        return Plist::Value(Plist::Dictionary{{"checkedAt", Date{1}}, {"samples", std::move(samples)}});
    };
    // The samples array alternates identity and sample, so a pair takes two places: samples[0] is
    // the first identity and samples[1] its sample. Three elements therefore leave an identity
    // without a sample. Part names are case sensitive, which makes left unknown where Left is
    // valid.
    const std::vector<Case> cases{
        {"odd samples", root({groupIdentity("g"), sample, groupIdentity("h")}), BatteryCacheError::Kind::dataCorrupted, "samples"},
        {"identity with both keys",
         root({Plist::Dictionary{{"group", Plist::Dictionary{{"_0", "g"}}}, {"accessory", Plist::Dictionary{{"name", "a"}}}}, sample}),
         BatteryCacheError::Kind::typeMismatch, "samples[0]"},
        {"identity without a case key", root({Plist::Dictionary{{"other", 1}}, sample}), BatteryCacheError::Kind::typeMismatch,
         "samples[0]"},
        {"group without _0", root({Plist::Dictionary{{"group", Plist::Dictionary{}}}, sample}),
         BatteryCacheError::Kind::keyNotFound, "samples[0].group"},
        {"unknown part", root({groupIdentity("g"), sampleValue(readingValue("A", {levelValue("left", 5)}))}),
         BatteryCacheError::Kind::dataCorrupted, "samples[1].reading.levels[0].part"},
        {"date as a number", Plist::Dictionary{{"checkedAt", 1.0}, {"samples", Plist::Array{}}},
         BatteryCacheError::Kind::typeMismatch, "checkedAt"},
        {"no samples", Plist::Dictionary{{"checkedAt", Date{1}}}, BatteryCacheError::Kind::keyNotFound, ""},
        {"root is an array", Plist::Array{}, BatteryCacheError::Kind::typeMismatch, ""},
    };
    for (const auto& c : cases) {
        const auto decoded = decodeBatteryCache(encodedPlist(c.root));
        ASSERT_FALSE(decoded) << c.name;
        EXPECT_EQ(decoded.error().kind, c.kind) << c.name << ": " << decoded.error().message;
        EXPECT_EQ(decoded.error().codingPath, c.path) << c.name;
    }
    // Picks the identity with both keys by its position, so that case has to stay second in the
    // table.
    const auto both = decodeBatteryCache(encodedPlist(cases[1].root));
    EXPECT_EQ(both.error().message, "Invalid number of keys found, expected one.");
    EXPECT_EQ(decodeBatteryCache(Bytes{'x', 'y'}).error().kind, BatteryCacheError::Kind::notPropertyList);
}

// The older layout keeps a list of readings with one time and one stale flag for all of them. Each
// reading becomes a sample of its own, marked as legacy, with an identity worked out from the
// reading.
TEST(BatteryCache, LegacyLayoutIsConverted) {
    const Plist::Value twoAccessories = Plist::Dictionary{
        {"checkedAt", Date{100}},
        {"readings", Plist::Array{readingValue("Buds", {levelValue("Single", 40)}), readingValue("Empty", {})}}};
    auto loaded = loadBatteryCache(encodedPlist(twoAccessories));
    EXPECT_EQ(loaded.checkedAt, Date{100});
    // Only Buds remains, as the reading without levels is dropped.
    ASSERT_EQ(loaded.samples.size(), 1u);
    const auto& [identity, sample] = *loaded.samples.begin();
    EXPECT_EQ(identity, Identity::accessory("buds", std::nullopt, std::nullopt));
    // The old part name Single becomes headset. With no success time stored, the check time of 100
    // stands in for it.
    EXPECT_EQ(sample, (BatterySample{reading("Buds", {{Part::headset, 40}}), Date{100}, false, std::nullopt, std::nullopt, true}));

    const Plist::Value staleWithSuccess = Plist::Dictionary{
        {"checkedAt", Date{100}}, {"readings", Plist::Array{readingValue("Buds", {levelValue("Single", 40)})}},
        {"successfulAt", Date{90}}, {"stale", true}};
    loaded = loadBatteryCache(encodedPlist(staleWithSuccess));
    ASSERT_EQ(loaded.samples.size(), 1u);
    // A stored success time of 90 wins over the check time of 100, and the stale flag is carried
    // into the sample.
    EXPECT_EQ(loaded.samples.begin()->second.successfulAt, Date{90});
    EXPECT_TRUE(loaded.samples.begin()->second.isStale);

    // Two readings of the same group would share one identity. Neither is kept, as nothing tells
    // which is right, but the check time survives.
    Plist::Dictionary sameGroup{{"name", "A"}, {"groupIdentifier", "G"}, {"levels", Plist::Array{levelValue("Left", 1)}}};
    const Plist::Value shared = Plist::Dictionary{{"checkedAt", Date{100}}, {"readings", Plist::Array{sameGroup, sameGroup}}};
    loaded = loadBatteryCache(encodedPlist(shared));
    EXPECT_EQ(loaded.checkedAt, Date{100});
    EXPECT_TRUE(loaded.samples.empty());

    // Neither layout: nothing at all.
    loaded = loadBatteryCache(encodedPlist(Plist::Dictionary{{"checkedAt", Date{100}}}));
    // The check time is present in the data but is not used, because without samples or readings
    // neither layout is recognized.
    EXPECT_EQ(loaded.checkedAt, std::nullopt);
    EXPECT_TRUE(loaded.samples.empty());
}

// Needs plistutil on the search path and gives it ten seconds. Problems are recorded as test
// failures, and whatever was printed so far is returned, possibly nothing.
QByteArray runPlistutil(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("plistutil"), arguments);
    EXPECT_TRUE(process.waitForFinished(10000)) << "plistutil did not run";
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

// A round trip through our own code would miss a mistake made the same way on both sides, so an
// independent tool reads our file and writes one for us.
TEST(BatteryCache, AnotherReaderAndWriterAgree) {
    QTemporaryDir folder;
    const QString ours = folder.filePath(QStringLiteral("ours.plist"));
    {
        // The inner block closes the file, which flushes it, before plistutil opens it by name.
        QFile file(ours);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const auto bytes = *encodeBatteryCache(richCache());
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    }
    const QString xml = QString::fromUtf8(runPlistutil({QStringLiteral("-i"), ours, QStringLiteral("-f"), QStringLiteral("xml")}));
    // Indentation differs between writers, so structure is compared without whitespace. The device
    // name contains a space and is therefore looked up in the unstripped text.
    const QString compact = QString(xml).remove(QRegularExpression(QStringLiteral("\\s")));
    // The XML date has whole seconds only, so the fraction .123456789 does not show up here.
    EXPECT_TRUE(compact.contains(QStringLiteral("<key>checkedAt</key><date>2026-01-05T14:30:00Z</date>"))) << xml.toStdString();
    EXPECT_TRUE(compact.contains(QStringLiteral("<key>samples</key><array>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("王小明的 AirPods Pro")));
    // The smallest 64-bit number must come out signed and not as a huge positive value.
    EXPECT_TRUE(compact.contains(QStringLiteral("<integer>-9223372036854775808</integer>")));

    // An older cache written as XML by another tool, turned into binary by it, reads through our legacy path.
    const QString fixture = folder.filePath(QStringLiteral("legacy.xml"));
    {
        QFile file(fixture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
  <key>checkedAt</key><date>2026-01-05T14:30:00Z</date>
  <key>readings</key><array>
    <dict><key>name</key><string>耳机 Max</string><key>appleProductID</key><integer>8202</integer>
      <key>levels</key><array><dict><key>part</key><string>Single</string><key>percentage</key><integer>55</integer></dict></array></dict>
  </array>
  <key>stale</key><true/>
</dict></plist>)");
    }
    const QString binary = folder.filePath(QStringLiteral("legacy.bin"));
    // The result goes to the file given with -o, so the returned output is not needed.
    runPlistutil({QStringLiteral("-i"), fixture, QStringLiteral("-o"), binary, QStringLiteral("-f"), QStringLiteral("bin")});
    QFile file(binary);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    const Bytes bytes(content.begin(), content.end());
    // The strict decoder has to refuse this file; otherwise the load below would not show that the
    // legacy path was taken.
    EXPECT_FALSE(decodeBatteryCache(bytes));
    const auto loaded = loadBatteryCache(bytes);
    EXPECT_EQ(loaded.checkedAt, Date{789316200});
    ASSERT_EQ(loaded.samples.size(), 1u);
    const auto& [identity, sample] = *loaded.samples.begin();
    // The name is lower-cased for the identity, so Max becomes max, and the product id from the
    // file is part of it.
    EXPECT_EQ(identity, Identity::accessory("耳机 max", std::nullopt, 8202));
    EXPECT_EQ(sample.reading.levels, (std::vector<Level>{{Part::headset, 55}}));
    EXPECT_TRUE(sample.isStale);
    EXPECT_EQ(sample.isLegacy, true);
}

// ---- The property-list reader on damaged and hostile data ----

Bytes withTrailer(Bytes objects, std::uint8_t offsetSize, std::uint8_t refSize, std::uint64_t count, std::uint64_t top,
                  std::uint64_t tableOffset, const std::vector<std::uint64_t>& offsets) {
    // The header takes eight bytes, so the first object starts at offset 8. Sizes, counts and
    // offsets are written as passed in, without any check, which lets a test make them contradict
    // each other.
    Bytes out{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    out.insert(out.end(), objects.begin(), objects.end());
    // Offsets are written with the highest byte first. A size of 0 writes no table at all.
    for (const auto offset : offsets) {
        for (int i = offsetSize - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(offset >> (8 * i)));
    }
    // Six unused bytes, two sizes and three 8-byte fields make up the 32-byte trailer that ends
    // the file.
    out.insert(out.end(), 6, 0);
    out.push_back(offsetSize);
    out.push_back(refSize);
    for (const std::uint64_t field : {count, top, tableOffset}) {
        for (int i = 7; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(field >> (8 * i)));
    }
    return out;
}

TEST(BinaryPropertyList, RefusesDamagedStructure) {
    using Kind = Plist::Error::Kind;
    // Object 0: an array of one reference to itself; object 1: an array with a reference to object 7.
    const Bytes cycle = withTrailer({0xA1, 0x00}, 1, 1, 1, 0, 10, {8});
    // The array refers to object 7 although the file declares only one object.
    const Bytes badReference = withTrailer({0xA1, 0x07}, 1, 1, 1, 0, 10, {8});
    // The low four bits 0xF say that the count follows as an integer, here eight bytes holding
    // 2^63 - 1. The reader must compare it with the bytes left before reserving memory or
    // multiplying.
    const Bytes hugeArray = withTrailer({0xAF, 0x13, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 1, 1, 1, 0, 18, {8});
    const Bytes hugeString = withTrailer({0x5F, 0x12, 0x7F, 0xFF, 0xFF, 0xFF}, 1, 1, 1, 0, 14, {8});
    // The only object is said to start at 9, which is where the offset table begins, one past the
    // last object byte at 8.
    const Bytes offsetIntoTable = withTrailer({0x09}, 1, 1, 1, 0, 9, {9});
    const Bytes offsetInHeader = withTrailer({0x09}, 1, 1, 1, 0, 9, {2});
    const Bytes zeroSizes = withTrailer({0x09}, 0, 1, 1, 0, 9, {8});
    const Bytes wideSizes = withTrailer({0x09}, 9, 1, 1, 0, 9, {8});
    // The table is one byte long, yet the trailer claims 2^62 objects.
    const Bytes countBeyondTable = withTrailer({0x09}, 1, 1, 1ull << 62, 0, 9, {8});
    // With one object the only valid index is 0, so a top index of 1 is just out of range.
    const Bytes topBeyondCount = withTrailer({0x09}, 1, 1, 1, 1, 9, {8});
    const Bytes nullObject = withTrailer({0x00}, 1, 1, 1, 0, 9, {8});
    // Key and value both refer to object 1, the boolean at offset 11, and a key has to be text.
    const Bytes nonTextKey = withTrailer({0xD1, 0x01, 0x01, 0x09}, 1, 1, 2, 0, 12, {8, 11});
    // One UTF-16 unit, 0xD800, which is half of a pair and no character by itself.
    const Bytes loneSurrogate = withTrailer({0x61, 0xD8, 0x00}, 1, 1, 1, 0, 11, {8});
    const Bytes highAscii = withTrailer({0x51, 0xC3}, 1, 1, 1, 0, 10, {8});
    // Each array holds the next one twice: a few bytes that would expand to 2^40 objects.
    Bytes doubling;
    std::vector<std::uint64_t> doublingOffsets;
    // Array i takes three bytes at offset 8 + 3i and names object i + 1 twice. The last object,
    // number 40, is a plain true at 8 + 120 = 128, which puts the offset table at 129.
    for (std::uint8_t i = 0; i < 40; ++i) {
        doublingOffsets.push_back(8 + doubling.size());
        doubling.insert(doubling.end(), {0xA2, static_cast<std::uint8_t>(i + 1), static_cast<std::uint8_t>(i + 1)});
    }
    doublingOffsets.push_back(8 + doubling.size());
    doubling.push_back(0x09);
    const Bytes web = withTrailer(doubling, 1, 1, 41, 0, 8 + doubling.size(), doublingOffsets);
    struct Case {
        std::string name;
        Bytes bytes;
        Kind kind;
    };
    // The kinds tell the guards apart: the cycle runs into the depth limit, while the web of
    // arrays is only 40 levels deep and has to be stopped by counting the objects visited.
    const std::vector<Case> cases{
        {"empty", {}, Kind::notBinaryPropertyList},
        {"xml", Bytes{'<', '?', 'x', 'm', 'l'}, Kind::notBinaryPropertyList},
        {"cycle", cycle, Kind::tooDeep},
        {"bad reference", badReference, Kind::referenceOutOfRange},
        {"huge array", hugeArray, Kind::countTooLarge},
        {"huge string", hugeString, Kind::countTooLarge},
        {"offset into the table", offsetIntoTable, Kind::offsetOutOfRange},
        {"offset in the header", offsetInHeader, Kind::offsetOutOfRange},
        {"offset size 0", zeroSizes, Kind::invalidTrailer},
        {"offset size 9", wideSizes, Kind::invalidTrailer},
        {"object count beyond the table", countBeyondTable, Kind::invalidTrailer},
        {"top beyond the count", topBeyondCount, Kind::referenceOutOfRange},
        {"null", nullObject, Kind::unsupportedObject},
        {"key that is not a text", nonTextKey, Kind::invalidText},
        {"lone surrogate", loneSurrogate, Kind::invalidText},
        {"byte above 127 in ASCII", highAscii, Kind::invalidText},
        {"web of shared arrays", web, Kind::tooManyObjects},
    };
    for (const auto& c : cases) {
        const auto decoded = Plist::decode(c.bytes);
        ASSERT_FALSE(decoded) << c.name;
        EXPECT_EQ(decoded.error().kind, c.kind) << c.name << ": " << decoded.error().message;
    }
    // The same builder with consistent numbers decodes to true, so the refusals above come from
    // the altered fields and not from the builder.
    EXPECT_EQ(Plist::decode(withTrailer({0x09}, 1, 1, 1, 0, 9, {8})), Plist::Value(true));
    // Encoding checks text as well: 0xC3 starts a two-byte UTF-8 character whose second byte is
    // absent.
    EXPECT_EQ(Plist::encode(Plist::Value(std::string("\xC3"))).error().kind, Kind::invalidText);
}

// The integers sit on both sides of the 1, 2 and 4 byte limits, such as 255 and 256. The text of
// 300 characters and the 20 bytes of data are too long for a count inside the marker, and the
// empty values cover a count of zero.
TEST(BinaryPropertyList, ValuesRoundTrip) {
    const std::string longText(300, 'x');
    const Plist::Value value = Plist::Array{
        true, false, 0, 255, 256, 65535, 65536, std::int64_t{4294967295}, std::int64_t{4294967296}, -1,
        std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(), 0.1, -0.0, Date{1e-9},
        Date{-1e9}, "", "ascii", "中文 and 🎧", longText, Bytes{}, Bytes(20, 7), Plist::Dictionary{}, Plist::Array{},
        Plist::Dictionary{{"ключ", Plist::Array{1, 2}}, {"", "empty key"}}};
    const auto decoded = Plist::decode(encodedPlist(value));
    ASSERT_TRUE(decoded) << decoded.error().message;
    EXPECT_EQ(*decoded, value);
}

// Truncations and random mutations of a real cache: every outcome is a value or a typed error, never
// a crash, a throw or unbounded work.
TEST(BinaryPropertyList, FuzzedCachesNeverCrash) {
    const Bytes original = *encodeBatteryCache(richCache());
    std::size_t readable = 0;
    // Tries every proper prefix, from no bytes at all up to one byte short of the whole.
    for (std::size_t length = 0; length < original.size(); ++length) {
        const Bytes truncated(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_NO_THROW(readable += loadBatteryCache(truncated).samples.size());
    }
    // The fixed seed repeats the same mutations on every run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 generator(20260105);
    std::uniform_int_distribution<std::size_t> position(0, original.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> edits(1, 8);
    for (int round = 0; round < 4000; ++round) {
        // Each round starts from the intact bytes, so damage does not pile up and many rounds stay
        // close to a readable cache.
        Bytes mutated = original;
        // Half the rounds damage the trailer and offset table, where sizes and offsets live.
        const std::size_t tail = std::min<std::size_t>(mutated.size(), 32 + 3 * 64);
        // The tail is at most 32 + 192 = 224 bytes. Capping it at the file size above keeps the
        // unsigned subtraction from wrapping around.
        std::uniform_int_distribution<std::size_t> nearEnd(mutated.size() - tail, mutated.size() - 1);
        for (int edit = edits(generator); edit > 0; --edit) {
            // Even rounds change bytes anywhere, odd rounds only in the tail. An edit may hit the
            // same place twice or write the value already there, so a round can change fewer bytes
            // than it has edits.
            mutated[round % 2 == 0 ? position(generator) : nearEnd(generator)] = static_cast<std::uint8_t>(byte(generator));
        }
        EXPECT_NO_THROW(readable += loadBatteryCache(mutated).samples.size());
        // Loading hides errors behind an empty cache, so the reader is also called directly on the
        // same bytes.
        EXPECT_NO_THROW((void)Plist::decode(mutated));
    }
    // Guards the test itself: if no damaged cache gave any sample, the code that converts samples
    // would not have been exercised.
    EXPECT_GT(readable, 0u);
}

}  // namespace
}  // namespace hushtally
