#include "stats/PlaybackDeviceNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hushtally {
namespace {

using std::nullopt;

TEST(PlaybackDeviceNames, Names) {
    struct Case {
        std::optional<std::string_view> type;
        std::optional<std::string_view> name;
        std::optional<std::string_view> plain;      // preferModelOverDeviceFamily false
        std::optional<std::string_view> preferred;  // preferModelOverDeviceFamily true
    };
    const std::vector<Case> cases{
        // The owner's own name wins unless it is a bare family name and the model is wanted.
        {"iPhone15,2", "Kitchen iPhone", "Kitchen iPhone", "Kitchen iPhone"},
        {"iPhone15,2", "iPhone", "iPhone", "iPhone 14 Pro"},
        {"iPhone15,2", " IPHONE\n", "IPHONE", "iPhone 14 Pro"},
        {"Watch7,5", "Apple Watch", "Apple Watch", "Apple Watch Ultra 2"},
        {"Watch7,5", "apple watch", "apple watch", "Apple Watch Ultra 2"},
        {"Watch7,5", "Watch", "Watch", "Apple Watch Ultra 2"},
        {"iPad16,3", "iPad", "iPad", "iPad Pro (11-inch) (M4)"},
        {" \tiPhone15,2 ", "iPhone", "iPhone", "iPhone 14 Pro"},
        // A family name keeps itself when the type has no marketing name or is missing.
        {"iPhone99,1", "iPhone", "iPhone", "iPhone"},
        {"Mac14,2", "mac", "mac", "mac"},
        {"iphone15,2", "iPhone", "iPhone", "iPhone"},
        {nullopt, "iPhone", "iPhone", "iPhone"},
        {nullopt, "MacBook Pro", "MacBook Pro", "MacBook Pro"},
        {nullopt, " My iPad ", "My iPad", "My iPad"},
        {nullopt, "My iPhone15,2", "My iPhone15,2", "My iPhone15,2"},
        // No usable name: the type's marketing name, including identifiers of unreleased devices.
        {"iPhone15,2", nullopt, "iPhone 14 Pro", "iPhone 14 Pro"},
        {"iPhone15,2", "", "iPhone 14 Pro", "iPhone 14 Pro"},
        {"iPhone15,2", "Spotify", "iPhone 14 Pro", "iPhone 14 Pro"},
        {"\niPhone15,2", nullopt, "iPhone 14 Pro", "iPhone 14 Pro"},
        {"iPhone19,7", nullopt, "iPhone 18 Pro Max", "iPhone 18 Pro Max"},
        {"iPad17,4", nullopt, "iPad Pro (13-inch) (M5)", "iPad Pro (13-inch) (M5)"},
        {"Watch8,1", nullopt, "Apple Watch Ultra 4", "Apple Watch Ultra 4"},
        {"iPod9,1", nullopt, "iPod touch (7th generation)", "iPod touch (7th generation)"},
        // A name that looks like an identifier is looked up after the type.
        {nullopt, "iPhone15,2", "iPhone 14 Pro", "iPhone 14 Pro"},
        {"Acme1,1", " Watch7,5 ", "Apple Watch Ultra 2", "Apple Watch Ultra 2"},
        {"iPhone15,2", "iPad13,18", "iPhone 14 Pro", "iPhone 14 Pro"},
        {"iPhone99,1", "iPad13,18", "iPad (10th generation)", "iPad (10th generation)"},
        // Nothing listed: the family that the first candidate names.
        {"iPhone99,1", nullopt, "iPhone", "iPhone"},
        {"Watch9,9", nullopt, "Apple Watch", "Apple Watch"},
        {"Mac14,2", nullopt, "Mac", "Mac"},
        {"MacBookPro18,1", nullopt, "MacBookPro", "MacBookPro"},
        {"iPad99,9", "Spotify", "iPad", "iPad"},
        {"iPhone99,1", "iPad99,9", "iPhone", "iPhone"},
        {nullopt, "Watch9,9", "Apple Watch", "Apple Watch"},
        // Lower-case identifiers are not in the table and are no watch by prefix.
        {"iphone15,2", nullopt, "iphone", "iphone"},
        {"watch7,5", nullopt, "watch", "watch"},
        {nullopt, "watch7,5", "watch", "watch"},
        // An Apple word that is no identifier is used as it stands.
        {"iPhone 15", nullopt, "iPhone 15", "iPhone 15"},
        {"iPhone15,2x", nullopt, "iPhone15,2x", "iPhone15,2x"},
        {"iPhone15,", nullopt, "iPhone15,", "iPhone15,"},
        // No Apple device in either field.
        {nullopt, "Spotify", nullopt, nullopt},
        {"Pixel7,1", nullopt, nullopt, nullopt},
        {"Pixel7,1", "Podcasts", nullopt, nullopt},
        {nullopt, nullopt, nullopt, nullopt},
        {"", "", nullopt, nullopt},
        {" \n", "\t", nullopt, nullopt},
    };
    for (const auto& c : cases) {
        const auto label = "type " + std::string(c.type.value_or("(none)")) + ", name " +
                           std::string(c.name.value_or("(none)"));
        EXPECT_EQ(DeviceHistoryAnalyzer::playbackDeviceName(c.type, c.name, false), c.plain) << label;
        EXPECT_EQ(DeviceHistoryAnalyzer::playbackDeviceName(c.type, c.name, true), c.preferred) << label;
    }
}

TEST(PlaybackDeviceNames, MarketingNamesAreExactIdentifiers) {
    struct Case {
        std::string_view identifier;
        std::optional<std::string_view> name;
    };
    const std::vector<Case> cases{
        {"iPhone3,1", "iPhone 4"},
        {"iPhone3,3", "iPhone 4"},
        {"iPhone19,4", "iPhone Duo"},
        {"iPad2,4", "iPad 2"},
        {"iPad6,11", "iPad (5th generation)"},
        {"iPad13,11", "iPad Pro (12.9-inch) (5th generation)"},
        {"iPod5,1", "iPod touch (5th generation)"},
        {"Watch1,1", "Apple Watch (1st generation) 38mm"},
        {"Watch5,11", "Apple Watch SE 40mm"},
        {"Watch8,5", "Apple Watch Series 12 46mm"},
        {"iphone15,2", nullopt},
        {"IPHONE15,2", nullopt},
        {" iPhone15,2", nullopt},
        {"iPhone15,2 ", nullopt},
        {"iPhone15", nullopt},
        {"iPhone 14 Pro", nullopt},
        {"", nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DeviceHistoryAnalyzer::marketingName(c.identifier), c.name) << c.identifier;
    }
}

TEST(PlaybackDeviceNames, AppleDeviceNames) {
    for (const auto text : {"iPhone", "MY IPAD", "ipod", "Apple Watch", "Stopwatch", "iMac", "Macintosh"}) {
        EXPECT_TRUE(DeviceHistoryAnalyzer::isAppleDeviceName(text)) << text;
    }
    for (const auto text : {"", "Apple", "Pixel", "i Phone", "AirPods"}) {
        EXPECT_FALSE(DeviceHistoryAnalyzer::isAppleDeviceName(text)) << text;
    }
}

}  // namespace
}  // namespace hushtally
