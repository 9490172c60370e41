/*
 * Checks that the current calendar takes its time zone from TZ at each call, so a zone changed
 * while the program runs is followed, and that an unknown zone still yields a calendar with some
 * identifier.
 */
#include "platform/CurrentCalendar.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace hushtally {
namespace {

// Restores TZ as the test found it.
class ZoneEnvironment {
public:
    ZoneEnvironment() {
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
    }
    ~ZoneEnvironment() {
        if (saved_) setenv("TZ", saved_->c_str(), 1);
        else unsetenv("TZ");
    }

private:
    // Empty when TZ was not set at all, which differs from TZ set to an empty text: the first is
    // restored by unsetting it.
    std::optional<std::string> saved_;
};

TEST(CurrentCalendar, FollowsAZoneChangeWhileRunning) {
    ZoneEnvironment restore;
    struct Case {
        const char* tz;
        const char* expected;
    };
    // A leading colon is valid in TZ and is not part of the identifier, so ":Asia/Shanghai" must
    // give "Asia/Shanghai".
    for (const Case& testCase : {Case{"Europe/Berlin", "Europe/Berlin"}, Case{":Asia/Shanghai", "Asia/Shanghai"},
                                 Case{"America/Santiago", "America/Santiago"}}) {
        setenv("TZ", testCase.tz, 1);
        EXPECT_EQ(systemTimeZoneIdentifier(), testCase.expected);
        EXPECT_EQ(currentCalendar().timeZoneIdentifier(), testCase.expected);
    }
}

TEST(CurrentCalendar, AnUnknownZoneStillGivesACalendar) {
    ZoneEnvironment restore;
    setenv("TZ", "Nowhere/Atlantis", 1);
    const Calendar calendar = currentCalendar();
    EXPECT_FALSE(calendar.timeZoneIdentifier().empty());
}

}  // namespace
}  // namespace hushtally
