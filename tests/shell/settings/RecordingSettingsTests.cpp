/*
 * Checks the recording card over a fake recorder and a fake login item. The device tests fill the
 * recorder's current, known and removed devices and read the list that the card makes from them.
 * The login tests script the fake's status and results, then compare the switch, the error text
 * and the number of status reads after each write.
 */
#include "shell/settings/MacRecordingSettings.h"
#include "shell/settings/support/SettingsFakes.h"

#include <gtest/gtest.h>

namespace hushtally {
namespace {

// The name goes into the ID with a prefix: device("b") is named "b" and has the ID "mac-output:b".
MacOutputDevice device(const char* id) { return MacOutputDevice{std::string("mac-output:") + id, id, {}, {}}; }

std::vector<std::string> namesOf(const std::vector<MacOutputDevice>& devices) {
    std::vector<std::string> names;
    for (const auto& listed : devices) names.push_back(listed.name);
    return names;
}

TEST(RecordingSettings, ListsTheCurrentOutputFirstAndOnceAndNoRemovedDevice) {
    struct Case {
        // The removed set holds IDs, while listed holds names, in the expected order.
        const char* name;
        std::optional<MacOutputDevice> current;
        std::vector<MacOutputDevice> known;
        std::set<std::string> removed;
        std::vector<std::string> listed;
    };
    // The current output moves to the front and the others keep their order: with b current, a, b,
    // c becomes b, a, c. Being removed outweighs being current, so a removed b is not listed at
    // all.
    const Case cases[] = {
        {"nothing known", std::nullopt, {}, {}, {}},
        {"no current output", std::nullopt, {device("a"), device("b")}, {}, {"a", "b"}},
        {"current among the known", device("b"), {device("a"), device("b"), device("c")}, {}, {"b", "a", "c"}},
        {"current not among the known", device("z"), {device("a")}, {}, {"z", "a"}},
        {"current removed", device("b"), {device("a"), device("b")}, {"mac-output:b"}, {"a"}},
        {"other removed", device("b"), {device("a"), device("b")}, {"mac-output:a"}, {"b"}},
    };
    for (const auto& testCase : cases) {
        testing::FakeRecording recorder;
        testing::FakeLoginItem login;
        recorder.current = testCase.current;
        recorder.known = testCase.known;
        recorder.removed = testCase.removed;
        MacRecordingSettings settings(recorder, login);
        EXPECT_EQ(namesOf(settings.listedDevices()), testCase.listed) << testCase.name;
    }
}

TEST(RecordingSettings, DeviceSwitchesStayUsableWithRecordingOff) {
    testing::FakeRecording recorder;
    testing::FakeLoginItem login;
    recorder.known = {device("a")};
    MacRecordingSettings settings(recorder, login);
    settings.setEnabled(false);
    EXPECT_FALSE(settings.isEnabled());
    // The device's own switch is changed while recording as a whole is off, and the row has to
    // show the new choice.
    settings.setRecordsDevice("mac-output:a", false);
    ASSERT_EQ(settings.deviceRows().size(), 1);
    EXPECT_EQ(settings.deviceRows()[0].toMap()["recorded"], false);
    EXPECT_EQ(settings.deviceRows()[0].toMap()["title"], "记录 a");
}

TEST(RecordingSettings, LoginSwitchFollowsThePlatformStatus) {
    using Status = LoginItem::Status;
    struct Case {
        Status status;
        bool on;
        bool approvalRow;
        const char* call;
    };
    // A login item waiting for approval counts as on, so switching it off unregisters it; the two
    // statuses that count as off lead to a registration.
    for (const Case& testCase : {Case{Status::enabled, true, false, "unregister"},
                                 Case{Status::requiresApproval, true, true, "unregister"},
                                 Case{Status::notRegistered, false, false, "register"},
                                 Case{Status::notFound, false, false, "register"}}) {
        testing::FakeRecording recorder;
        testing::FakeLoginItem login;
        login.current = testCase.status;
        MacRecordingSettings settings(recorder, login);
        EXPECT_EQ(settings.launchesAtLogin(), testCase.on) << int(testCase.status);
        EXPECT_EQ(settings.showsApprovalRow(), testCase.approvalRow) << int(testCase.status);
        // Asks for the opposite of what the switch shows, so each status leads to one call.
        settings.setLaunchesAtLogin(!testCase.on);
        EXPECT_EQ(login.calls, std::vector<std::string>{testCase.call}) << int(testCase.status);
    }
}

TEST(RecordingSettings, AFailedLoginChangeShowsTextUntilASuccess) {
    testing::FakeRecording recorder;
    testing::FakeLoginItem login;
    // One result for each write, in order: the first attempt fails, the second succeeds.
    login.results = {false, true};
    MacRecordingSettings settings(recorder, login);
    // Making the card reads the status once, and each write reads it once more, failed or not,
    // which gives 2 and 3 below.
    EXPECT_EQ(login.statusReads, 1);

    settings.setLaunchesAtLogin(true);
    EXPECT_EQ(settings.loginError(), "无法更改登录项设置");
    EXPECT_FALSE(settings.launchesAtLogin());
    EXPECT_EQ(login.statusReads, 2);

    settings.setLaunchesAtLogin(true);
    EXPECT_EQ(settings.loginError(), "");
    EXPECT_TRUE(settings.launchesAtLogin());
    EXPECT_EQ(login.statusReads, 3);

    // The status is not re-read on its own: an approval elsewhere shows after the next write only.
    login.current = LoginItem::Status::notRegistered;
    EXPECT_TRUE(settings.launchesAtLogin());
}

}  // namespace
}  // namespace hushtally
