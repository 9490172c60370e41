/*
 * Drives the settings object through in-memory defaults and a fixed accessibility source, and
 * checks that values are read through to their source and that one signal reports changes from
 * both sides.
 */
#include "kit/KitSettings.h"

#include "platform/Accessibility.h"
#include "platform/defaults/UserDefaults.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace hushtally {
namespace {

TEST(KitSettings, FollowsTheGlassSettingAndTheDesktop) {
    const auto defaults = UserDefaults::inMemory();
    FixedAccessibilitySettings accessibility;
    KitSettings settings(*defaults, accessibility);
    QSignalSpy changed(&settings, &KitSettings::changed);
    EXPECT_EQ(settings.glass(), MacGlass::clear);

    // Matching is exact and case-sensitive: "frosted" and "Standard" both fall back to clear, the
    // value also used when nothing is stored.
    const std::vector<std::pair<std::string, MacGlass>> stored{
        {"standard", MacGlass::standard}, {"clear", MacGlass::clear}, {"frosted", MacGlass::clear}, {"Standard", MacGlass::clear}};
    for (const auto& [text, glass] : stored) {
        ASSERT_TRUE(defaults->set(MacGlasses::settingKey, text));
        EXPECT_EQ(settings.glass(), glass) << text;
    }
    // The last three writes all read as clear, yet each one signals: writes to the key are
    // counted, not changes of the resulting glass.
    EXPECT_EQ(changed.count(), 4);
    ASSERT_TRUE(defaults->set("mac.other", std::string("standard")));
    EXPECT_EQ(changed.count(), 4);

    // Two flags change in one call, but only one signal follows.
    accessibility.set({.reduceMotion = true, .increasedContrast = true, .reduceTransparency = false});
    EXPECT_EQ(changed.count(), 5);
    EXPECT_TRUE(settings.increasedContrast());
    EXPECT_TRUE(settings.reduceMotion());
    EXPECT_FALSE(settings.reduceTransparency());
}

}  // namespace
}  // namespace hushtally
