/*
 * Checks the two gates an update passes before anything is downloaded: whether this run has a
 * usable feed address and public key, and whether the text of a feed is acceptable.
 * updaterConfiguration answers with nothing when updates are off, while parseUpdateFeed gives a
 * kind of error that the cases compare. Version ordering is tested here as well, because it
 * decides which version counts as newer.
 */
#include "platform/update/UpdateFeed.h"
#include "platform/update/UpdaterConfiguration.h"

#include <gtest/gtest.h>

namespace hushtally {
namespace {

// 32 bytes make 44 Base64 characters with padding. The 31-byte and 33-byte keys below also come to
// 44, as does the row of asterisks, so the length of the text cannot tell them apart and the
// decoded size has to be checked.
const std::string goodKey = Base64::encoded(Bytes(32, 7));

struct ConfigurationCase {
    const char* name;
    bool isDemo;
    std::optional<std::string> feed;
    std::optional<std::string> key;
    bool offersUpdates;
};

TEST(UpdaterConfiguration, DecidesWhetherTheRunOffersUpdates) {
    // The cases without an update each spoil one thing and keep the rest good, so a refusal can be
    // traced to that one value. The newline cases hold a key that a lenient Base64 decoder would
    // accept.
    const ConfigurationCase cases[] = {
        {"good values", false, "https://updates.test/feed.json", goodKey, true},
        {"demo run", true, "https://updates.test/feed.json", goodKey, false},
        {"plain http", false, "http://updates.test/feed.json", goodKey, false},
        {"scheme in capitals", false, "HTTPS://updates.test/feed.json", goodKey, false},
        {"no host", false, "https:///feed.json", goodKey, false},
        {"not an address", false, "updates.test feed", goodKey, false},
        {"other scheme", false, "ftp://updates.test/feed.json", goodKey, false},
        {"no feed", false, std::nullopt, goodKey, false},
        {"no key", false, "https://updates.test/feed.json", std::nullopt, false},
        {"31-byte key", false, "https://updates.test/feed.json", Base64::encoded(Bytes(31, 7)), false},
        {"33-byte key", false, "https://updates.test/feed.json", Base64::encoded(Bytes(33, 7)), false},
        {"newline in the key", false, "https://updates.test/feed.json", goodKey.substr(0, 20) + "\n" + goodKey.substr(20), false},
        {"trailing newline", false, "https://updates.test/feed.json", goodKey + "\n", false},
        {"not Base64", false, "https://updates.test/feed.json", std::string(44, '*'), false},
    };
    for (const auto& testCase : cases) {
        const auto configuration = updaterConfiguration(testCase.isDemo, UpdaterBundleInfo{testCase.feed, testCase.key});
        EXPECT_EQ(configuration.has_value(), testCase.offersUpdates) << testCase.name;
        if (configuration) {
            // The configuration carries the decoded bytes, not the Base64 text.
            EXPECT_EQ(configuration->publicKey, Bytes(32, 7)) << testCase.name;
        }
    }
}

TEST(UpdaterConfiguration, ADefaultBuildHasNoUpdateFunction) {
    // Without values set for the build, the info equals an empty one, and that alone switches
    // updates off even outside a demo run.
    EXPECT_EQ(UpdaterBundleInfo::fromBuild(), UpdaterBundleInfo{});
    EXPECT_FALSE(updaterConfiguration(false, UpdaterBundleInfo::fromBuild()));
}

TEST(UpdaterFeed, ReadsTheFeedAndRefusesWhatItCannotTrust) {
    const std::string signature = Base64::encoded(Bytes(64, 1));
    // The length is put in without quotes, so a case can pass "\"10\"" to get a JSON string or
    // "-1" to get a negative number. The other values are quoted here.
    const auto feed = [&](std::string version, std::string url, std::string length, std::string sig) {
        return R"({"version":")" + version + R"(","url":")" + url + R"(","length":)" + length + R"(,"signature":")" + sig + R"("})";
    };
    using Kind = UpdateFeedError::Kind;
    struct Case {
        const char* name;
        std::string text;
        std::optional<Kind> error;
    };
    // A length that is missing, text or negative counts as invalidJson, while a number that can be
    // read but is out of range, such as 0 or 99999999999, is badLength. Trailing spaces are legal
    // in JSON, so the 70000 of them are refused for the size of the text alone. The 63-byte
    // signature is valid Base64, one byte short.
    const Case cases[] = {
        {"good", feed("1.2.0", "https://updates.test/a.tar", "10", signature), std::nullopt},
        {"not JSON", "<rss/>", Kind::invalidJson},
        {"missing length", R"({"version":"1.2","url":"https://updates.test/a.tar","signature":")" + signature + "\"}", Kind::invalidJson},
        {"text length", feed("1.2", "https://updates.test/a.tar", "\"10\"", signature), Kind::invalidJson},
        {"negative length", feed("1.2", "https://updates.test/a.tar", "-1", signature), Kind::invalidJson},
        {"zero length", feed("1.2", "https://updates.test/a.tar", "0", signature), Kind::badLength},
        {"huge length", feed("1.2", "https://updates.test/a.tar", "99999999999", signature), Kind::badLength},
        {"http archive", feed("1.2", "http://updates.test/a.tar", "10", signature), Kind::insecureAddress},
        {"version with text", feed("1.2beta", "https://updates.test/a.tar", "10", signature), Kind::badVersion},
        {"empty version part", feed("1..2", "https://updates.test/a.tar", "10", signature), Kind::badVersion},
        {"five version parts", feed("1.2.3.4.5", "https://updates.test/a.tar", "10", signature), Kind::badVersion},
        {"short signature", feed("1.2", "https://updates.test/a.tar", "10", Base64::encoded(Bytes(63, 1))), Kind::badSignature},
        {"signature not Base64", feed("1.2", "https://updates.test/a.tar", "10", "!!!!"), Kind::badSignature},
        {"too long", feed("1.2", "https://updates.test/a.tar", "10", signature) + std::string(70000, ' '), Kind::invalidJson},
    };
    for (const auto& testCase : cases) {
        const auto parsed = parseUpdateFeed(testCase.text);
        if (testCase.error) {
            ASSERT_FALSE(parsed) << testCase.name;
            EXPECT_EQ(parsed.error().kind, *testCase.error) << testCase.name;
        } else {
            ASSERT_TRUE(parsed) << testCase.name << ": " << parsed.error().message;
            // Only one case is accepted, so its values can stand here. Another good case would
            // need the same version and length, or fields of its own.
            EXPECT_EQ(parsed->version.text(), "1.2.0");
            EXPECT_EQ(parsed->length, 10u);
        }
    }
}

TEST(UpdaterFeed, ComparesVersionsByNumber) {
    struct Case {
        const char* lower;
        const char* higher;
    };
    // Compared as text, "1.9" would come after "1.10" and "2.0" after "10.0". Parts that are
    // absent count as zero, which puts "1" below "1.0.1".
    for (const Case& testCase : {Case{"1.9", "1.10"}, Case{"0.1.0", "0.1.1"}, Case{"1", "1.0.1"}, Case{"2.0", "10.0"}}) {
        EXPECT_LT(*UpdateVersion::parsed(testCase.lower), *UpdateVersion::parsed(testCase.higher)) << testCase.lower;
    }
    // Equality follows the same rule, so a feed that writes 1.4.0 does not look newer than an
    // installed 1.4.
    EXPECT_EQ(*UpdateVersion::parsed("1.4"), *UpdateVersion::parsed("1.4.0"));
}

}  // namespace
}  // namespace hushtally
