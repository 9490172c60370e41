/*
 * Builds a DeviceCloudSync over the fakes and records what it reports, so that a test can compare
 * states, posts and cloud contents after each pass. A test calls make or enabled first, since the
 * sync object does not exist before that, then fills the cloud or the store and runs pass. The
 * platform callbacks write into the fixture's lists, and the container callback decides which fake
 * database the sync gets. The helpers around it build entries and turn failures and log messages
 * into text that can be compared.
 */
#pragma once

#include "support/SyncFakes.h"

#include "platform/EventHub.h"
#include "platform/defaults/UserDefaults.h"
#include "sync/DeviceCloudSync.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <string_view>
#include <vector>

namespace hushtally::testing {

using Field = DeviceSyncEntry::Field;
using Policy = DeviceCloudSync::Platform::SnapshotPolicy;
using StateChange = DeviceCloudSync::Platform::StateChange;

inline Bytes bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The default payload is the JSON string "x" with its quotes. Passing nullopt gives an entry
// without a payload, which differs from one with empty text.
inline DeviceSyncEntry entry(Field field, std::string key, double modified, std::string revision,
                             std::optional<std::string_view> payload = "\"x\"") {
    return DeviceSyncEntry{field, std::move(key), Date{modified}, std::move(revision),
                           payload ? std::optional(bytes(*payload)) : std::nullopt};
}

// A failure as comparable text: its kind, code and description.
inline std::string failureText(const SyncFailure& failure) {
    if (const auto* cloud = std::get_if<CloudError>(&failure)) {
        return "cloud " + std::to_string(cloud->codeValue()) + " " + cloud->description;
    }
    if (const auto* foreign = std::get_if<ForeignError>(&failure)) return "foreign " + foreign->domain + " " + foreign->description;
    if (const auto* own = std::get_if<SyncError>(&failure)) return "sync " + std::to_string(static_cast<int>(*own));
    return "cancelled";
}

// Collects the log lines of cloud sync while it lives.
class LogCapture {
public:
    LogCapture() {
        // The target is set before the handler is installed, because a message can arrive as soon
        // as it is. The destructor goes the other way round.
        lines_ = &captured_;
        previous_ = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() {
        qInstallMessageHandler(previous_);
        lines_ = nullptr;
    }
    const QStringList& lines() const { return captured_; }

private:
    // Takes Qt messages of any level and category while installed, and does not pass them on to
    // the previous handler.
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message) {
        if (lines_ != nullptr) lines_->append(message);
    }
    // Qt accepts a plain function as handler, with no object attached, so the current capture is
    // reached through this static pointer. It has room for one capture at a time.
    static inline QStringList* lines_ = nullptr;
    QStringList captured_;
    QtMessageHandler previous_ = nullptr;
};

// One sync object over the fakes, with what it told the platform and the views.
class SyncFixture : public ::testing::Test {
public:
    DeviceCloudSync& make(Policy policy = Policy::recoverMissingZone) {
        DeviceCloudSync::Platform platform;
        platform.snapshotPolicy = policy;
        platform.stateChanged = [this](const StateChange& change) { stateChanges.push_back(change); };
        platform.collectExtraEntries = [this](const std::vector<DeviceSyncEntry>& cloud,
                                              const DeviceCloudSync::CurrencyCheck& check)
            -> std::expected<std::vector<DeviceSyncEntry>, SyncFailure> {
            // Noted before the check, so the list also shows calls whose pass was no longer
            // current. Those get the check's error instead of the extras.
            cloudSeenByExtras.push_back(cloud);
            if (auto current = check(); !current) return std::unexpected(current.error());
            return extras;
        };
        // A second call builds the new sync before the old one is destroyed, and keeps the fakes
        // with all they hold.
        sync = std::make_unique<DeviceCloudSync>(
            DeviceCloudSync::Services{store, *defaults, events, clock,
                                      [this] {
                                          ++containersOpened;
                                          // The first opening gets the original database. A later
                                          // one takes nextDatabase if it is set, which empties
                                          // that pointer, so further openings stay with the new
                                          // one. The fixture's own pointer moves along, so
                                          // cloudHolds and cloudEntry then work on the new
                                          // database.
                                          if (containersOpened > 1 && nextDatabase) database = std::move(nextDatabase);
                                          return std::shared_ptr<CloudDatabase>(database);
                                      }},
            std::move(platform));
        return *sync;
    }
    DeviceCloudSync& enabled(Policy policy = Policy::recoverMissingZone) {
        make(policy).setEnabled(true);
        return *sync;
    }
    // One pass, run to its end.
    void pass() {
        // The task is kept until the events have run. Settling neither moves the clock nor
        // releases held answers, so a pass that waits for either has not ended when this returns.
        auto task = sync->sync();
        settle();
    }
    // The zone with records for these entries, written by another machine.
    void cloudHolds(const std::vector<DeviceSyncEntry>& entries) {
        // Creates the zone even for an empty list, since an empty zone answers a fetch and a
        // missing one fails it.
        database->zones[std::string(CloudRecordSchema::zoneName)];
        for (const auto& held : entries) database->put(CloudRecordSchema::newRecord(held));
    }
    // Gives nothing both when no such record is stored and when the stored one cannot be decoded.
    std::optional<DeviceSyncEntry> cloudEntry(const DeviceSyncEntry& of) const {
        const auto* record = database->stored(CloudRecordSchema::recordName(of));
        if (record == nullptr) return std::nullopt;
        auto decoded = CloudRecordSchema::decodeEntry(*record);
        return decoded ? std::optional(*decoded) : std::nullopt;
    }

    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    EventHub events;
    FakeSyncClock clock;
    FakeSyncStore store;
    std::shared_ptr<FakeCloudDatabase> database = std::make_shared<FakeCloudDatabase>();
    // The database a recreated container gets.
    std::shared_ptr<FakeCloudDatabase> nextDatabase;
    int containersOpened = 0;
    std::vector<StateChange> stateChanges;
    std::vector<DeviceSyncEntry> extras;
    std::vector<std::vector<DeviceSyncEntry>> cloudSeenByExtras;
    int posts = 0;
    // Members are initialised in order of declaration, so the hub and the counter must stay above
    // this subscription.
    QMetaObject::Connection counted_ = events.observe(QString::fromUtf8(NotificationName::cloudSyncChanged), &events,
                                                      [this](const Notification&) { ++posts; });
    // Declared last and so destroyed first, while the store, clock, hub and defaults it was given
    // still exist.
    std::unique_ptr<DeviceCloudSync> sync;
};

}  // namespace hushtally::testing
