/*
 * Runs UPowerBackend against a mocked UPower on a private bus and checks that its readings follow
 * devices that are added, changed and removed, and a service that stops and returns. Tests steer
 * the mock with JSON commands, and the effects reach the backend over D-Bus while the event loop
 * runs. Expected changes are therefore waited for with processEventsUntil, and processEventsFor
 * gives unwanted ones time to show up. In each test the mock is built first, since the backend
 * works on its connection.
 */
#include "monitoring/HeadphoneBatteryMonitor.h"
#include "monitoring/UPowerBackend.h"
#include "platform/EventHub.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/support/MockBusScript.h"
#include "support/BatteryTestSupport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace hushtally {
namespace {

using HeadphoneBattery::Level;
using HeadphoneBattery::Part;

const QString headsetPath = QStringLiteral("/org/freedesktop/UPower/devices/headset_1");
const QString phonesPath = QStringLiteral("/org/freedesktop/UPower/devices/headphones_1");
const QString mousePath = QStringLiteral("/org/freedesktop/UPower/devices/mouse_1");

// A private system bus with a mocked UPower.
class MockedUPower : public testing::MockBusScript {
public:
    // The limit is handed to the mock's script as an argument, so a test can choose how many
    // unanswered calls one connection may have.
    explicit MockedUPower(int maxRepliesPerConnection = 128)
        : MockBusScript(QStringLiteral(HUSHTALLY_UPOWER_MOCK), QStringLiteral("hushtally-upower-test-"),
                        {QStringLiteral("--max-replies"), QString::number(maxRepliesPerConnection)}) {}

    // The texts go into the JSON unescaped, so a path or model must hold no quotes, backslashes or
    // markers such as %1.
    bool add(const QString& path, unsigned type, const QString& model, double percentage) {
        return send(QStringLiteral(R"({"add": "%1", "type": %2, "model": "%3", "percentage": %4})")
                        .arg(path).arg(type).arg(model).arg(percentage));
    }
    // Headsets `prefix`0 … `prefix`(count - 1), each announced as it is added.
    bool addHeadsets(const QString& prefix, int count) {
        // One command for the whole group, so the devices arrive in a burst. The model is the last
        // part of the prefix: ".../devices/early_" gives "early_".
        return send(QStringLiteral(R"({"add": "%1", "count": %2, "type": %3, "model": "%4", "percentage": 50})")
                        .arg(prefix).arg(count).arg(UPowerBackend::headsetType).arg(prefix.section(QLatin1Char('/'), -1)));
    }
    bool setPercentage(const QString& path, double percentage) {
        return send(QStringLiteral(R"({"set": "%1", "percentage": %2})").arg(path).arg(percentage));
    }
};

// Name → percentage of each reading (the mirror orders them by object path).
std::map<std::string, std::int64_t> percentages(const std::vector<HeadphoneBattery::Reading>& readings) {
    std::map<std::string, std::int64_t> result;
    for (const auto& reading : readings) {
        // emplace keeps the first entry for a name, so devices under test need different models to
        // be told apart here.
        for (const Level& level : reading.levels) result.emplace(reading.name, level.percentage);
    }
    return result;
}

using Percentages = std::map<std::string, std::int64_t>;

TEST(BatteryMonitorUPower, ReadsHeadsetsAndHeadphonesAndFollowsChanges) {
    MockedUPower upower;
    ASSERT_TRUE(upower.isReady()) << "the mocked UPower did not start";
    ASSERT_TRUE(upower.add(headsetPath, UPowerBackend::headsetType, QStringLiteral("Desk Headset"), 80));
    ASSERT_TRUE(upower.add(phonesPath, UPowerBackend::headphonesType, QStringLiteral("Studio Phones"), 66.5));
    // Type 5 is neither of the two accepted types. The mouse stays on the bus for the whole test
    // and must never appear in the readings.
    ASSERT_TRUE(upower.add(mousePath, 5, QStringLiteral("Mouse"), 40));

    UPowerBackend backend(upower.connection());
    ASSERT_TRUE(testing::processEventsUntil([&] { return backend.readings().size() == 2; }));
    const auto readings = backend.readings();
    // 66.5 must be rounded to 67, not cut to 66.
    EXPECT_EQ(percentages(readings), (Percentages{{"Desk Headset", 80}, {"Studio Phones", 67}}));
    // Both device types report their level as the headset part, the headphones included.
    for (const auto& reading : readings) EXPECT_EQ(reading.levels.front().part, Part::headset);

    // A live monitor over the backend: one post per level change and one when a device goes.
    auto defaults = UserDefaults::inMemory();
    EventHub hub;
    int posts = 0;
    hub.observe(QString::fromLatin1(NotificationName::headphoneBatteryChanged), &hub, [&](const Notification&) { ++posts; });
    // The fake timer fires only when told to, and nothing here does so. Posts after the start can
    // therefore come only from the backend's change signal.
    HeadphoneBatteryMonitor monitor(*defaults, hub, backend, std::make_unique<testing::FakeTimer>(),
                                    [] { return Date{800000000}; }, HeadphoneBatteryMonitor::Frequency::live);
    monitor.start();
    // Starting makes a first pass at once, which gives the first post.
    EXPECT_EQ(posts, 1);
    // Created after the start, so it counts only the changes made from here on: one for each
    // setPercentage call below.
    QSignalSpy changes(&backend, &PowerSourceReader::powerSourcesChanged);

    ASSERT_TRUE(upower.setPercentage(headsetPath, 70));
    ASSERT_TRUE(testing::processEventsUntil([&] { return posts == 2; }));
    ASSERT_TRUE(upower.setPercentage(headsetPath, 70));  // an equal level: a pass, no post
    // Waits on the signal, because the post count isn't meant to move. The extra 100 ms would let
    // a late post show.
    ASSERT_TRUE(testing::processEventsUntil([&] { return changes.count() == 2; }));
    testing::processEventsFor(100);
    EXPECT_EQ(posts, 2);

    // A PropertiesChanged that the test's own connection sends is not UPower's.
    QDBusMessage forged = QDBusMessage::createSignal(headsetPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The body has the normal shape: interface, changed values, invalidated names. Only the sender
    // is wrong, and if the signal were accepted the headset would read 5 instead of 70.
    forged << QStringLiteral("org.freedesktop.UPower.Device") << QVariantMap{{QStringLiteral("Percentage"), 5.0}}
           << QStringList();
    ASSERT_TRUE(upower.connection().send(forged));
    testing::processEventsFor(300);
    // Neither a change signal nor a new level may come of it.
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(percentages(backend.readings()), (Percentages{{"Desk Headset", 70}, {"Studio Phones", 67}}));

    ASSERT_TRUE(upower.send(QStringLiteral(R"({"remove": "%1"})").arg(phonesPath)));
    ASSERT_TRUE(testing::processEventsUntil([&] { return posts == 3; }));
    testing::processEventsFor(100);
    EXPECT_EQ(posts, 3);
    EXPECT_EQ(percentages(backend.readings()), (Percentages{{"Desk Headset", 70}}));

    // UPower leaves: passes are empty. It comes back: the mirror fills again.
    ASSERT_TRUE(upower.send(QStringLiteral(R"({"stop": true})")));
    ASSERT_TRUE(testing::processEventsUntil([&] { return backend.readings().empty(); }));
    ASSERT_TRUE(upower.send(QStringLiteral(R"({"start": true})")));
    // One and not two: the phones were removed before the stop, and the mouse is still left out.
    // The headset returns with its last level, 70.
    ASSERT_TRUE(testing::processEventsUntil([&] { return backend.readings().size() == 1; }));
    EXPECT_EQ(percentages(backend.readings()), (Percentages{{"Desk Headset", 70}}));
}

// The bus answers a connection's calls beyond its limit of unanswered ones with an error at once:
// many devices, present at the start or announced in a burst, must still all be read.
TEST(BatteryMonitorUPower, ReadsEveryDeviceOfALargeCrowd) {
    // Devices counted in atStart exist before the backend does, so it has to find them itself; the
    // announced ones appear while it is running.
    struct Case {
        const char* what;
        int maxRepliesPerConnection;
        int atStart;
        int announced;
    };
    // Both phases go well past the limit: 300 and 1000 devices against 128 replies, then 60 and
    // 200 against 4. The totals to reach are 1300 and 260.
    const Case cases[] = {
        {"a system bus's limit", 128, 300, 1000},
        {"a limit below the reads in flight", 4, 60, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MockedUPower upower(c.maxRepliesPerConnection);
        ASSERT_TRUE(upower.isReady()) << "the mocked UPower did not start";
        ASSERT_TRUE(upower.addHeadsets(QStringLiteral("/org/freedesktop/UPower/devices/early_"), c.atStart));

        UPowerBackend backend(upower.connection());
        // Converted to int so that it compares with the counts of the case; it also serves as the
        // failure message, telling how far the reading got.
        const auto read = [&] { return static_cast<int>(backend.descriptions().size()); };
        EXPECT_TRUE(testing::processEventsUntil([&] { return read() == c.atStart; }, 60000)) << read();
        ASSERT_TRUE(upower.addHeadsets(QStringLiteral("/org/freedesktop/UPower/devices/late_"), c.announced));
        EXPECT_TRUE(testing::processEventsUntil([&] { return read() == c.atStart + c.announced; }, 60000)) << read();
        // The wait above ends as soon as the total is reached. This extra time would reveal
        // devices counted twice or dropped again.
        testing::processEventsFor(200);
        EXPECT_EQ(read(), c.atStart + c.announced);
    }
}

TEST(BatteryMonitorUPower, NoUPowerGivesEmptyPasses) {
    MockedUPower bus;
    ASSERT_TRUE(bus.isReady()) << "the private bus did not start";
    // UPower is gone before the backend is built, so the backend starts on a working bus that
    // lacks the service.
    ASSERT_TRUE(bus.send(QStringLiteral(R"({"stop": true})")));
    UPowerBackend backend(bus.connection());
    // There is no event to wait for, so a fixed time lets any replies arrive before the lists are
    // checked.
    testing::processEventsFor(200);
    EXPECT_TRUE(backend.readings().empty());
    EXPECT_TRUE(backend.descriptions().empty());
}

}  // namespace
}  // namespace hushtally
