// What the user reads for each failure, in the source language and in English, and the battery
// entries this computer adds to every pass.
#include "platform/support/LanguageFixture.h"
#include "support/SyncFixture.h"

#include "sync/MacSyncBinding.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace hushtally {
namespace {

using namespace std::chrono_literals;
using testing::Field;
using testing::settle;

// The underlying error's domain and code reach the user's message, but its own text, "disk full",
// does not appear in the expected lines.
CloudError withUnderlying(CloudErrorCode code, std::string description) {
    return CloudErrors::make(code, std::move(description), CloudUnderlyingError{"PostgreSQL", 2, "disk full"});
}

TEST(CloudSyncMessages, EveryFailureHasItsLineInEachLanguage) {
    // The operation arrives as finished text and is inserted as it stands, which is why the
    // English lines still contain these Chinese words.
    const QString reading = QStringLiteral("读取云端记录");
    struct Case {
        SyncFailure failure;
        QString operation;
        const char* chinese;
        const char* english;
    };
    // The two SyncError rows ignore the operation and are whole sentences; the other rows put it
    // in front. For codes with a text of their own, the error's description ("offline", "busy") is
    // left out, and both network codes share one text while keeping their numbers. An empty
    // operation leaves the English line with a leading space, because the space belongs to the
    // sentence pattern.
    const std::vector<Case> cases{
        {SyncError::conflict, reading, "其他设备正在修改数据，请稍后再次同步。",
         "Another device is changing the data. Please sync again later."},
        {SyncError::noAccount, reading, "请先在系统设置中登录 iCloud，并允许 Hushtally 使用 iCloud。",
         "Please sign in to iCloud in System Settings and allow Hushtally to use iCloud."},
        {CloudErrors::make(CloudErrorCode::networkUnavailable, "offline"), reading,
         "读取云端记录失败 · CloudKit 3（3）：网络当前不可用。",
         "读取云端记录 failed · CloudKit 3 (3): The network is currently unavailable."},
        {CloudErrors::make(CloudErrorCode::networkFailure, "timeout"), reading,
         "读取云端记录失败 · CloudKit 4（4）：网络当前不可用。",
         "读取云端记录 failed · CloudKit 4 (4): The network is currently unavailable."},
        {CloudErrors::make(CloudErrorCode::zoneBusy, "busy"), reading,
         "读取云端记录失败 · CloudKit 23（23）：Apple iCloud 服务暂时繁忙，请重试。",
         "读取云端记录 failed · CloudKit 23 (23): The Apple iCloud service is busy right now. Please try again."},
        {CloudErrors::serverRecordChanged(std::nullopt), reading,
         "读取云端记录失败 · CloudKit 14（14）：云端记录有并发修改。",
         "读取云端记录 failed · CloudKit 14 (14): The cloud record was changed at the same time."},
        {withUnderlying(CloudErrorCode::serverRejectedRequest, "Rejected"), reading,
         "读取云端记录失败 · CloudKit 15（15）：Rejected（PostgreSQL，错误 2）",
         "读取云端记录 failed · CloudKit 15 (15): Rejected (PostgreSQL, error 2)"},
        {CloudErrors::make(CloudErrorCode::serverRejectedRequest, "Rejected"), reading,
         "读取云端记录失败 · CloudKit 15（15）：Rejected", "读取云端记录 failed · CloudKit 15 (15): Rejected"},
        // Not in the table: the error's own text.
        {CloudErrors::make(CloudErrorCode::invalidArguments, "Bad field key"), reading,
         "读取云端记录失败 · CloudKit 12（12）：Bad field key", "读取云端记录 failed · CloudKit 12 (12): Bad field key"},
        {CloudErrors::zoneNotFound(CloudRecordSchema::zoneID()), QString(),
         "失败 · CloudKit 26（26）：同步区域不存在，CloudKit schema 或区域尚未初始化。",
         " failed · CloudKit 26 (26): The sync zone does not exist; the CloudKit schema or zone has not been set up yet."},
        {ForeignError{"Hushtally.MacHeadphoneStore", 1, "journal unreadable"}, QString(),
         "失败（Hushtally.MacHeadphoneStore）：journal unreadable",
         " failed (Hushtally.MacHeadphoneStore): journal unreadable"},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(failureMessage(test.failure, test.operation), QString::fromUtf8(test.chinese));
    }
    // Created after the first loop on purpose: from here until the end of the test the same
    // failures are worded in English, so the Chinese round has to be finished by now.
    const testing::LanguageFixture english("en-US", "US");
    for (const auto& test : cases) {
        EXPECT_EQ(failureMessage(test.failure, test.operation), QString::fromUtf8(test.english));
    }
}

MacBatterySample sample(double checkedAt, std::vector<HeadphoneBattery::Level> levels) {
    return MacBatterySample{Date{checkedAt}, std::move(levels)};
}

TEST(CloudSyncBattery, OnlyValidSamplesBecomeEntriesWithPinnedBytes) {
    using Part = HeadphoneBattery::Part;
    // The half second in the time checks that the payload keeps fractions instead of rounding to
    // whole seconds.
    const auto good = sample(800000000.5, {{Part::left, 80}, {Part::right, 75}});
    // Each of the other three breaks one rule: a part listed twice, a percentage above 100, no
    // levels at all. Such a sample is dropped as a whole, not trimmed to its valid levels.
    const std::map<std::string, MacBatterySample> samples{
        {"hushtally-headphone:A", good},
        {"twice-left", sample(1, {{Part::left, 80}, {Part::left, 70}})},
        {"over-full", sample(1, {{Part::headset, 101}})},
        {"no-levels", sample(1, {})},
    };
    const auto entries = MacSyncBinding::macBatteryEntries(samples);
    // An ASSERT, because the lines below index the first entry.
    ASSERT_EQ(entries.size(), 1u);
    // The exact bytes matter, not just the JSON's meaning: the revision is a hash of them, so
    // another key order or number format would make an unchanged sample look new.
    const std::string payload(entries[0].payload->begin(), entries[0].payload->end());
    EXPECT_EQ(payload,
              R"({"checkedAt":800000000.5,"levels":[{"part":"Left","percentage":80},{"part":"Right","percentage":75}]})");
    EXPECT_EQ(entries[0].field, Field::macBattery);
    EXPECT_EQ(entries[0].key, "hushtally-headphone:A");
    // The entry is dated by when the battery was read, not by when the pass runs, so repeating a
    // pass doesn't make it newer.
    EXPECT_EQ(entries[0].modified, good.checkedAt);
    EXPECT_EQ(entries[0].revision, QCryptographicHash::hash(QByteArray::fromStdString(payload), QCryptographicHash::Sha256)
                                       .toHex()
                                       .toStdString());
    // The same sample gives the same entry in every pass.
    EXPECT_EQ(MacSyncBinding::macBatteryEntries(samples), entries);
}

class CloudSyncBatteryBinding : public testing::SyncFixture {};

TEST_F(CloudSyncBatteryBinding, BatteryChangesScheduleOnlyWhileOnAndAddAPassDuringOne) {
    QObject monitor;
    std::map<std::string, MacBatterySample> samples;
    // The function is asked again during later passes and reads the map by reference, so the
    // sample added further down is picked up without rebuilding anything.
    auto platform = MacSyncBinding::platform([&] { return samples; });
    sync = std::make_unique<DeviceCloudSync>(
        DeviceCloudSync::Services{store, *defaults, events, clock, [this] { return std::shared_ptr<CloudDatabase>(database); }},
        std::move(platform));
    sync->start([&] { return std::vector{MacSyncBinding::batteryObserver(events, &monitor, *sync)}; });
    const auto batteryChanged = [&] { events.post(QString::fromUtf8(NotificationName::headphoneBatteryChanged), &monitor); };

    // Sync is still off, so the change must not leave a pass waiting, even after two seconds on
    // the clock.
    batteryChanged();
    clock.advance(2s);
    EXPECT_EQ(store.prepares, 0);

    // Switching on schedules a pass, which runs once the clock has moved one second. The store's
    // count of prepares stands for the number of passes.
    sync->setEnabled(true);
    clock.advance(1s);
    ASSERT_EQ(store.prepares, 1);
    EXPECT_EQ(database->saveRequests, 0);  // no samples, nothing but the journal

    samples.emplace("hushtally-headphone:A", sample(800000000, {{HeadphoneBattery::Part::headset, 50}}));
    // Held requests stay unanswered, which keeps the pass running long enough for a second battery
    // change to fall into it.
    database->holding = true;
    batteryChanged();
    clock.advance(1s);
    ASSERT_TRUE(sync->isSyncing());
    batteryChanged();
    // Switching this off lets new requests through, but those already held still need a release.
    // Each answer may lead to a further request, so the loop settles and looks again.
    database->holding = false;
    while (database->heldRequests() > 0) {
        database->release();
        settle();
    }
    EXPECT_EQ(database->saveRequests, 1);
    clock.advance(1s);
    // One pass from switching on, one from the first battery change, and one added because of the
    // change that came while a pass was running.
    EXPECT_EQ(store.prepares, 3);
    EXPECT_EQ(database->saveRequests, 1);  // unchanged sample, not uploaded again
}

}  // namespace
}  // namespace hushtally
