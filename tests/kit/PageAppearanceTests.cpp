/*
 * Covers how a page's look is stored, loaded and turned into what is drawn. A look is saved as
 * JSON bytes under a key of its page, while an older key holds only a backdrop name as a string;
 * loading tries the JSON first and falls back to the older key, then to the default aura look. The
 * settings object writes through to the defaults and signals per page. The remaining tests check
 * the rules that derive a text colour, a wallpaper request and displayed numbers from a look.
 */
#include "kit/MacAppearanceSettings.h"
#include "kit/MacPageAppearance.h"
#include "platform/defaults/UserDefaults.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace hushtally {
namespace {

const UUID revision = *UUID::parse("0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9");

// Looks are stored as bytes, not as a string; the older keys are written as strings directly in
// the tests. A failed assertion ends only this helper, not the calling test.
void store(UserDefaults& defaults, std::string_view key, std::string_view json) {
    ASSERT_TRUE(defaults.set(key, Bytes(json.begin(), json.end())));
}

// A missing value and an empty one both come back as empty text.
std::string storedText(const UserDefaults& defaults, std::string_view key) {
    const auto data = defaults.dataValue(key);
    return data ? std::string(data->begin(), data->end()) : std::string();
}

TEST(MacPageAppearance, StoredLooksAreReadWholeOrNotAtAll) {
    struct Case {
        const char* label;
        const char* stored;  // under "mac.todayAppearance"; null for none
        const char* legacy;  // under "mac.todayBackground"; null for none
        MacPageAppearance expected;
    };
    MacPageAppearance photo;
    photo.backdrop = MacBackdrop::photo;
    photo.photoRevision = revision;
    photo.fixedBlur = true;
    photo.blurStrength = 72.5;
    photo.scrollBlur = true;
    photo.textRGB = 0xFFFFFF;
    // The default-constructed look is the aura one, and it doubles as the expected result when
    // nothing usable is stored.
    const MacPageAppearance aura;
    MacPageAppearance plain;
    plain.backdrop = MacBackdrop::plain;
    MacPageAppearance lowerCaseRevision = photo;
    lowerCaseRevision.textRGB.reset();
    // One bad field rejects the whole JSON look, even an optional one: with textRGB -1 the valid
    // plain backdrop is dropped too, and the result is aura. The older key is then consulted, so
    // broken JSON with legacy "plain" gives plain. A readable look wins over the older key.
    // Unknown fields such as "extra" are ignored, and photoRevision and textRGB may be absent. An
    // older "photo" has no revision to go with it and so becomes aura.
    const std::vector<Case> cases{
        {"nothing stored", nullptr, nullptr, aura},
        {"a full photo look",
         R"({"backdrop":"photo","photoRevision":"0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9","fixedBlur":true,"blurStrength":72.5,"scrollBlur":true,"textRGB":16777215,"extra":[1]})",
         "plain", photo},
        {"lower-case revision, no colour",
         R"({"backdrop":"photo","photoRevision":"0a1b2c3d-4e5f-4061-8293-a4b5c6d7e8f9","fixedBlur":true,"blurStrength":72.5,"scrollBlur":true})",
         nullptr, lowerCaseRevision},
        {"legacy plain", nullptr, "plain", plain},
        {"legacy photo has no photo to show", nullptr, "photo", aura},
        {"legacy of another kind", nullptr, "sunset", aura},
        {"missing scrollBlur", R"({"backdrop":"plain","fixedBlur":false,"blurStrength":50})", nullptr, aura},
        {"missing scrollBlur, legacy plain", R"({"backdrop":"aura","fixedBlur":false,"blurStrength":50})", "plain", plain},
        {"fixedBlur as a number", R"({"backdrop":"plain","fixedBlur":1,"blurStrength":50,"scrollBlur":false})", nullptr, aura},
        {"unknown backdrop", R"({"backdrop":"video","fixedBlur":false,"blurStrength":50,"scrollBlur":false})", "plain", plain},
        {"negative colour", R"({"backdrop":"plain","fixedBlur":false,"blurStrength":50,"scrollBlur":false,"textRGB":-1})", nullptr, aura},
        {"fractional colour", R"({"backdrop":"plain","fixedBlur":false,"blurStrength":50,"scrollBlur":false,"textRGB":1.5})", nullptr, aura},
        {"colour of 2^32", R"({"backdrop":"plain","fixedBlur":false,"blurStrength":50,"scrollBlur":false,"textRGB":4294967296})", nullptr, aura},
        {"bad revision", R"({"backdrop":"plain","photoRevision":"nope","fixedBlur":false,"blurStrength":50,"scrollBlur":false})", nullptr, aura},
        {"not JSON", "{backdrop", "plain", plain},
    };
    for (const auto& c : cases) {
        const auto defaults = UserDefaults::inMemory();
        if (c.stored) store(*defaults, "mac.todayAppearance", c.stored);
        if (c.legacy) {
            ASSERT_TRUE(defaults->set("mac.todayBackground", std::string(c.legacy)));
        }
        // Taken before loading, to show that falling back to the older key does not migrate it or
        // write a default.
        const auto keysBefore = defaults->keys();
        EXPECT_EQ(MacAppearanceSettings::load(*defaults, MacAppearancePage::today), c.expected) << c.label;
        // The other page has its own keys and must not pick up what was stored for today.
        EXPECT_EQ(MacAppearanceSettings::load(*defaults, MacAppearancePage::stats), aura) << c.label;
        EXPECT_EQ(defaults->keys(), keysBefore) << c.label << ": loading writes nothing";
    }
}

TEST(MacAppearanceSettings, EveryWriteSavesAndOnlyAChangeNotifies) {
    const auto defaults = UserDefaults::inMemory();
    ASSERT_TRUE(defaults->set("mac.statsBackground", std::string("plain")));
    MacAppearanceSettings settings(*defaults, QStringLiteral("/support"));
    EXPECT_EQ(settings.stats().backdrop, MacBackdrop::plain);
    QSignalSpy today(&settings, &MacAppearanceSettings::todayChanged);
    QSignalSpy stats(&settings, &MacAppearanceSettings::statsChanged);

    // Setting an equal look still writes it, which gives a page that had nothing stored its JSON,
    // but sends no signal.
    settings.setToday(settings.today());
    EXPECT_EQ(today.count(), 0);
    // Compared as exact text: the field order is fixed, and unset optional fields are left out
    // rather than written as null.
    EXPECT_EQ(storedText(*defaults, "mac.todayAppearance"),
              R"({"backdrop":"aura","fixedBlur":false,"blurStrength":50.0,"scrollBlur":false})");

    MacPageAppearance photo;
    photo.backdrop = MacBackdrop::photo;
    // Parsed from lower case, yet expected in upper case in the JSON below. The colour appears
    // there in decimal: 0x336699 is 3368601.
    photo.photoRevision = *UUID::parse("0a1b2c3d-4e5f-4061-8293-a4b5c6d7e8f9");
    photo.textRGB = 0x336699;
    settings.setStats(photo);
    EXPECT_EQ(stats.count(), 1);
    EXPECT_EQ(today.count(), 0);
    EXPECT_EQ(storedText(*defaults, "mac.statsAppearance"),
              R"({"backdrop":"photo","photoRevision":"0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9","fixedBlur":false,"blurStrength":50.0,"scrollBlur":false,"textRGB":3368601})");
    EXPECT_EQ(defaults->stringValue("mac.statsBackground"), "plain") << "the older key is left as it was";

    // A look that JSON cannot hold is not stored, so not taken either: the pages keep the stored one,
    // which the next start reads, and the controls are told.
    QSignalSpy notStored(&settings, &MacAppearanceSettings::notStored);
    MacPageAppearance broken = photo;
    // JSON has no way to write NaN, so this one field makes the whole look impossible to store.
    broken.blurStrength = std::numeric_limits<double>::quiet_NaN();
    settings.setStats(broken);
    EXPECT_EQ(settings.stats(), photo);
    EXPECT_EQ(stats.count(), 1);
    // Asserted, because the next line reads the first recorded signal and needs it to exist.
    ASSERT_EQ(notStored.count(), 1);
    EXPECT_EQ(notStored.front().front().value<MacAppearancePage>(), MacAppearancePage::stats);
    EXPECT_EQ(MacAppearanceSettings::load(*defaults, MacAppearancePage::stats), photo);

    // A second object on the same defaults stands for the next start: it must see the last look
    // that was stored, not the refused one.
    MacAppearanceSettings reopened(*defaults, QStringLiteral("/support"));
    EXPECT_EQ(reopened.stats(), photo);
}

TEST(MacPageAppearance, TextColourOnlyOverAPhoto) {
    MacPageAppearance look;
    // Set once before the loop: the colour stays in the look while another backdrop hides it, and
    // shows again as soon as the photo is back.
    look.textRGB = 0xFF0000;
    for (const auto backdrop : {MacBackdrop::aura, MacBackdrop::plain}) {
        look.backdrop = backdrop;
        EXPECT_FALSE(look.textColor());
    }
    look.backdrop = MacBackdrop::photo;
    EXPECT_EQ(look.textColor(), QColor(255, 0, 0));
    // The bytes are red, green, blue from the top: 00, 80, FF gives 0, 128, 255.
    look.textRGB = 0x0080FF;
    EXPECT_EQ(look.textColor(), QColor(0, 128, 255));
    look.textRGB.reset();
    EXPECT_FALSE(look.textColor());
}

TEST(MacPageAppearance, WallpaperRequests) {
    struct Case {
        const char* label;
        MacBackdrop backdrop;
        bool hasRevision;
        bool fixedBlur;
        double strength;
        std::optional<double> expected;  // none: no request
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A request needs both the photo backdrop and a revision. With fixed blur off the strength is
    // 0, whatever number is kept in the look (80 here). With it on, the strength is limited to 0
    // to 100, so infinity gives 100, and NaN counts as 0.
    const std::vector<Case> cases{
        {"photo without a photo", MacBackdrop::photo, false, true, 50, std::nullopt},
        {"aura with a photo", MacBackdrop::aura, true, true, 50, std::nullopt},
        {"plain with a photo", MacBackdrop::plain, true, true, 50, std::nullopt},
        {"fixed blur off", MacBackdrop::photo, true, false, 80, 0.0},
        {"fixed blur on", MacBackdrop::photo, true, true, 42.5, 42.5},
        {"above the range", MacBackdrop::photo, true, true, 150, 100.0},
        {"below the range", MacBackdrop::photo, true, true, -5, 0.0},
        {"not a number", MacBackdrop::photo, true, true, nan, 0.0},
        {"infinite", MacBackdrop::photo, true, true, std::numeric_limits<double>::infinity(), 100.0},
    };
    for (const auto& c : cases) {
        MacPageAppearance look;
        look.backdrop = c.backdrop;
        if (c.hasRevision) look.photoRevision = revision;
        look.fixedBlur = c.fixedBlur;
        look.blurStrength = c.strength;
        // Set in each case, so the last check shows that scroll blur is passed on even when fixed
        // blur is off.
        look.scrollBlur = true;
        const auto request = look.wallpaperRequest(MacAppearancePage::stats, QStringLiteral("/home/u/.local/share/Hushtally"));
        // Has to come before the values are read: after it, a missing request is known to be
        // expected and the case can be skipped.
        ASSERT_EQ(request.has_value(), c.expected.has_value()) << c.label;
        if (!request) continue;
        EXPECT_EQ(request->strength, *c.expected) << c.label;
        EXPECT_EQ(request->path, QStringLiteral("/home/u/.local/share/Hushtally/Wallpapers/stats.jpg"));
        EXPECT_EQ(request->revision, revision);
        EXPECT_TRUE(request->followsScroll);
    }
}

TEST(MacPageAppearance, KeysAndTitles) {
    // These names are where saved looks are found; changing one would leave looks already stored
    // under it unread.
    EXPECT_EQ(MacAppearancePages::defaultsKey(MacAppearancePage::today), "mac.todayAppearance");
    EXPECT_EQ(MacAppearancePages::legacyDefaultsKey(MacAppearancePage::stats), "mac.statsBackground");
    EXPECT_EQ(MacBackdrops::title(MacBackdrop::aura), QStringLiteral("Aura"));
    EXPECT_EQ(MacAppearancePages::wallpaperPath(MacAppearancePage::today, QStringLiteral("/s")), QStringLiteral("/s/Wallpapers/today.jpg"));
}

TEST(MacPageAppearanceRules, ColourBytesAndStrengthText) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // A component is scaled by 255 and rounded to nearest: 0.5 gives 127.5 and so 128, 0.498 gives
    // 126.99 and so 127. Out-of-range values go to the nearer end, and NaN to 0.
    const std::vector<std::pair<double, int>> bytes{
        {0, 0}, {1, 255}, {0.5, 128}, {0.498, 127}, {-0.2, 0}, {nan, 0}, {1.7, 255}, {infinity, 255}, {-infinity, 0}};
    for (const auto& [component, byte] : bytes) EXPECT_EQ(MacPageAppearanceRules::colorByte(component), byte) << component;
    EXPECT_EQ(MacPageAppearanceRules::packedRGB(1, 1, 1), 0xFFFFFFu);
    // Each component is rounded before packing: 0.5 becomes 0x80 in the red byte, 0 leaves green
    // empty, 1 fills blue.
    EXPECT_EQ(MacPageAppearanceRules::packedRGB(0.5, 0, 1), 0x8000FFu);

    // Unlike colour bytes, percents are cut, not rounded: 99.9 shows 99, so 100 appears only at
    // the full strength. The limits must apply before the conversion to int, which could not hold
    // a value like 1e300.
    const std::vector<std::pair<double, int>> percents{
        {50, 50}, {99.9, 99}, {0.4, 0}, {-0.5, 0}, {150, 100}, {nan, 0}, {infinity, 100}, {-infinity, 0}, {1e300, 100}};
    for (const auto& [strength, percent] : percents) EXPECT_EQ(MacPageAppearanceRules::strengthPercent(strength), percent) << strength;
}

}  // namespace
}  // namespace hushtally
