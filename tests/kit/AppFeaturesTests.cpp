/*
 * Checks when the sound-reduction card is shown, first through the overload that takes the
 * variable and the version as arguments, then through the one without arguments, which reads the
 * real environment. The second test changes the process environment and leaves the variable unset.
 */
#include "kit/AppFeatures.h"

#include <gtest/gtest.h>

namespace hushtally {
namespace {

TEST(AppFeatures, SoundReductionSwitch) {
    struct Case {
        std::optional<std::string_view> variable;
        std::string_view version;
        bool shows;
    };
    // The variable counts only as exactly "1"; " 1" and "true" leave the decision to the version.
    // There the first non-empty piece between dots is read as a number: below 1 hides the card, as
    // in "..0.5", and a piece that is not a number shows it.
    const std::vector<Case> cases{
        {"1", "0.3", true},
        {"1", "0.1.0", true},
        {"true", "0.3", false},
        {" 1", "0.3", false},
        {"", "0.3", false},
        {std::nullopt, "0.3", false},
        {std::nullopt, "0.9", false},
        {std::nullopt, "0.1.0", false},
        {std::nullopt, "1.0.0", true},
        {std::nullopt, "1.4.2", true},
        {std::nullopt, "", true},
        {std::nullopt, "...", true},
        {std::nullopt, ".2", true},  // empty pieces are dropped: the first piece is "2"
        {std::nullopt, "..0.5", false},
        {std::nullopt, "abc", true},
        {std::nullopt, "1a", true},
        {std::nullopt, "+5", true},
        {std::nullopt, "+0", false},
        {std::nullopt, "-1", false},
        {std::nullopt, "+", true},
        {std::nullopt, "12345678901234567890", true},   // beyond 64 bits: not a number
        {std::nullopt, "-12345678901234567890", true},
        {std::nullopt, "9223372036854775807", true},
        {std::nullopt, "-9223372036854775808", false},
        {"0", "0.3", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppFeatures::showsSoundReduction(c.variable, c.version), c.shows)
            << (c.variable ? std::string(*c.variable) : "unset") << " / " << c.version;
    }
}

TEST(AppFeatures, TheProgramVersionHidesTheCardUntilOneUnlessTheVariableIsSet) {
    // The last argument 1 replaces a value already set in the environment, so the test starts from
    // the same state wherever it runs.
    ASSERT_EQ(setenv("HUSHTALLY_SHOW_SOUND_REDUCTION", "1", 1), 0);
    EXPECT_TRUE(AppFeatures::showsSoundReduction());
    ASSERT_EQ(unsetenv("HUSHTALLY_SHOW_SOUND_REDUCTION"), 0);
    // Compared with the explicit overload and not with a fixed answer, so the test holds for
    // versions before and after 1.
    EXPECT_EQ(AppFeatures::showsSoundReduction(), AppFeatures::showsSoundReduction(std::nullopt, HUSHTALLY_TEST_VERSION));
}

}  // namespace
}  // namespace hushtally
