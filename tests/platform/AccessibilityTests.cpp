/*
 * Checks that accessibility options follow the desktop portal's settings over D-Bus and stay off
 * without a bus. A mocked portal holds the values, and the settings object reads them and hears of
 * changes over the portal's connection. Replies and signals are handled in the event loop, so the
 * test turns it until the expected option shows; until then the options are the defaults.
 */
#include "platform/Accessibility.h"

#include "platform/support/MockedPortal.h"
#include "platform/support/PlatformTestSupport.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace hushtally {
namespace {

using testing::MockedPortal;
using testing::processEventsUntil;

TEST(PortalAccessibilitySettings, ReadsAndFollowsThePortal) {
    MockedPortal portal;
    ASSERT_TRUE(portal.isReady()) << "python3-dbusmock and dbus-daemon are needed";
    ASSERT_TRUE(portal.set("org.gnome.desktop.a11y.interface", "high-contrast", true));

    PortalAccessibilitySettings settings(portal.connection());
    EXPECT_EQ(settings.options(), AccessibilityOptions{}) << "nothing is waited for at start";
    ASSERT_TRUE(processEventsUntil([&] { return settings.options().increasedContrast; }));
    EXPECT_FALSE(settings.options().reduceMotion) << "an unknown setting stays off";

    // Attached after the contrast value has arrived, so the count of 1 covers the animation change
    // alone.
    QSignalSpy changed(&settings, &AccessibilitySettings::changed);
    // The meaning is inverted: animations switched off turn reduceMotion on.
    ASSERT_TRUE(portal.set("org.gnome.desktop.interface", "enable-animations", false));
    ASSERT_TRUE(processEventsUntil([&] { return settings.options().reduceMotion; }));
    EXPECT_EQ(changed.count(), 1);

    // A change signal from anyone but the portal is not believed.
    QDBusMessage forged = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                     QStringLiteral("org.freedesktop.portal.Settings"),
                                                     QStringLiteral("SettingChanged"));
    // The portal's value is still true, so contrast would drop to false if this were believed.
    forged << QStringLiteral("org.gnome.desktop.a11y.interface") << QStringLiteral("high-contrast")
           << QVariant::fromValue(QDBusVariant(false));
    ASSERT_TRUE(portal.connection().send(forged));
    ASSERT_TRUE(portal.set("org.gnome.desktop.interface", "enable-animations", true));
    ASSERT_TRUE(processEventsUntil([&] { return !settings.options().reduceMotion; }));
    EXPECT_TRUE(settings.options().increasedContrast);
    EXPECT_FALSE(settings.options().reduceTransparency);
}

TEST(PortalAccessibilitySettings, NoPortalLeavesEverythingOff) {
    // No bus was ever connected under this name, so the connection is a disconnected one.
    PortalAccessibilitySettings settings(QDBusConnection(QStringLiteral("hushtally-no-bus")));
    EXPECT_EQ(settings.options(), AccessibilityOptions{});
}

}  // namespace
}  // namespace hushtally
