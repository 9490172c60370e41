/*
 * Checks how the portal's colour scheme number becomes a ColorScheme, at start and on later
 * changes, with a mocked portal on a D-Bus connection. A settings object starts at noPreference
 * and learns the real value from a reply handled in the event loop. Where a change is expected,
 * the tests turn the loop until it shows; where nothing may change, they call settle() first, so
 * that an unchanged value means "ignored" and not "not yet delivered".
 */
#include "platform/ColorScheme.h"

#include "platform/support/MockedPortal.h"
#include "platform/support/PlatformTestSupport.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace hushtally {
namespace {

using testing::MockedPortal;
using testing::processEventsUntil;

const char* const appearance = "org.freedesktop.appearance";
const char* const colorScheme = "color-scheme";

// Every reply the portal sent on this connection before now has been handled: the portal answers
// one connection's calls in order, so the answer to a later call of our own comes after them.
void settle(MockedPortal& portal) {
    // Works only on the connection that the settings under test use too, since the order of
    // replies holds per connection.
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
                                                       QStringLiteral("/org/freedesktop/portal/desktop"),
                                                       QStringLiteral("org.freedesktop.portal.Settings"),
                                                       QStringLiteral("Read"));
    // The value does not matter: any answer, even an error, marks the place in the order.
    call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("accent-color");
    portal.connection().call(call, QDBus::Block, 5000);
    // The blocking call does not run the handlers of earlier replies; they wait in the event queue
    // until these turns deliver them.
    for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
}

TEST(PortalColorSchemeSettings, ReadsTheSchemeAtStart) {
    MockedPortal portal;
    ASSERT_TRUE(portal.isReady()) << "python3-dbusmock and dbus-daemon are needed";
    struct Case {
        const char* name;
        std::function<bool(MockedPortal&)> set;
        ColorScheme expected;
    };
    // The cases share one portal and a value stays set, so "not set" must come first. The others
    // each overwrite the number before them: 0 after 1 shows that noPreference is read and not
    // just left over from the start.
    const Case cases[] = {
        {"not set", [](MockedPortal&) { return true; }, ColorScheme::noPreference},
        {"prefer dark", [](MockedPortal& p) { return p.set(appearance, colorScheme, 1U); }, ColorScheme::dark},
        {"no preference", [](MockedPortal& p) { return p.set(appearance, colorScheme, 0U); }, ColorScheme::noPreference},
        {"prefer light", [](MockedPortal& p) { return p.set(appearance, colorScheme, 2U); }, ColorScheme::light},
        {"unknown number", [](MockedPortal& p) { return p.set(appearance, colorScheme, 7U); }, ColorScheme::noPreference},
        // GNOME's own key names the scheme in words; only the portal's number counts.
        {"a text", [](MockedPortal& p) { return p.set(appearance, colorScheme, "prefer-dark"); }, ColorScheme::noPreference},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.set(portal));
        // A new object for each case, so that its first read is what is tested and not a change
        // signal.
        PortalColorSchemeSettings settings(portal.connection());
        EXPECT_EQ(settings.scheme(), ColorScheme::noPreference) << "nothing is waited for at start";
        settle(portal);
        EXPECT_EQ(settings.scheme(), c.expected);
    }
}

TEST(PortalColorSchemeSettings, FollowsThePortalsChanges) {
    MockedPortal portal;
    ASSERT_TRUE(portal.isReady()) << "python3-dbusmock and dbus-daemon are needed";
    PortalColorSchemeSettings settings(portal.connection());
    // The first read is finished before the spy is attached, so only later changes are counted.
    settle(portal);
    QSignalSpy changed(&settings, &ColorSchemeSettings::changed);

    ASSERT_TRUE(portal.set(appearance, colorScheme, 1U));
    ASSERT_TRUE(processEventsUntil([&] { return settings.scheme() == ColorScheme::dark; }));
    EXPECT_EQ(changed.count(), 1);

    // Changes of other settings, of the same key in another group, and a forged signal from someone
    // other than the portal all leave the scheme; the change after them shows they were delivered.
    ASSERT_TRUE(portal.set("org.gnome.desktop.interface", colorScheme, 0U));
    ASSERT_TRUE(portal.set(appearance, "contrast", 0U));
    QDBusMessage forged = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                     QStringLiteral("org.freedesktop.portal.Settings"),
                                                     QStringLiteral("SettingChanged"));
    // 0 would turn dark into noPreference, so a believed forgery shows in both the scheme and the
    // count.
    forged << QString::fromLatin1(appearance) << QString::fromLatin1(colorScheme)
           << QVariant::fromValue(QDBusVariant(0U));
    ASSERT_TRUE(portal.connection().send(forged));
    settle(portal);
    EXPECT_EQ(settings.scheme(), ColorScheme::dark);
    EXPECT_EQ(changed.count(), 1);

    ASSERT_TRUE(portal.set(appearance, colorScheme, 2U));
    ASSERT_TRUE(processEventsUntil([&] { return settings.scheme() == ColorScheme::light; }));
    // The same number a second time: the count stays at 2, one for dark and one for light.
    ASSERT_TRUE(portal.set(appearance, colorScheme, 2U));
    settle(portal);
    EXPECT_EQ(changed.count(), 2) << "an unchanged scheme is not announced again";
}

TEST(PortalColorSchemeSettings, NoPortalStatesNoPreference) {
    PortalColorSchemeSettings settings(QDBusConnection(QStringLiteral("hushtally-no-bus")));
    EXPECT_EQ(settings.scheme(), ColorScheme::noPreference);
}

}  // namespace
}  // namespace hushtally
