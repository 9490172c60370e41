#pragma once

#include "platform/update/SoftwareUpdater.h"
#include "shell/AppIconStyle.h"
#include "shell/settings/CloudSyncSources.h"
#include "shell/settings/DockIconPolicy.h"
#include "shell/settings/LoginItemService.h"
#include "shell/settings/PhoneHistorySource.h"
#include "shell/settings/RecordingSource.h"

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace hushtally::testing {

// The application's icon, set nowhere.
class NoIcon final : public AppIconTarget {
public:
    // Takes the image and drops it, so a page can be built without changing the icon of the
    // running test program.
    void setApplicationIcon(const std::optional<QImage>&) override {}
};

// The task-list switch: refuses when told, counts requests.
class FakeDock final : public DockIconPolicy {
public:
    bool isHidden() const override { return hidden; }
    bool setHidden(bool hide) override {
        // Counted before the refusal, so a refused request counts as well.
        ++requests;
        if (refuses) return false;
        hidden = hide;
        return true;
    }
    bool hidden = false;
    bool refuses = false;
    int requests = 0;
};

// An updater whose settings only change when it accepts the write.
class FakeUpdater final : public SoftwareUpdater {
public:
    bool canCheckForUpdates() const override { return canCheck; }
    bool automaticallyChecksForUpdates() const override { return checks; }
    bool setAutomaticallyChecksForUpdates(bool on) override {
        // Logged before the checks, so refused writes and writes that change nothing are listed
        // too. Switching on is logged as "checks 1", switching off as "checks 0".
        writes.push_back("checks " + std::to_string(on));
        if (!acceptsWrites) return false;
        // An unchanged value is accepted without a signal, so a signal from this setter means a
        // real change.
        if (on == checks) return true;
        checks = on;
        emit automaticallyChecksForUpdatesChanged();
        return true;
    }
    bool automaticallyDownloadsUpdates() const override { return downloads; }
    bool setAutomaticallyDownloadsUpdates(bool on) override {
        // Goes into the same list as the other switch, which keeps the order of writes across
        // both. The two values are independent here: downloads can be on while checks are off.
        writes.push_back("downloads " + std::to_string(on));
        if (!acceptsWrites) return false;
        if (on == downloads) return true;
        downloads = on;
        emit automaticallyDownloadsUpdatesChanged();
        return true;
    }
    // Counts the call whatever canCheck says, so a caller that ignores canCheck shows up in the
    // count.
    void checkForUpdates() override { ++checksStarted; }
    // A change made elsewhere (another window, the updater itself).
    void changeChecksElsewhere(bool on) {
        // Goes past acceptsWrites and the write log, and signals even when the value stays the
        // same.
        checks = on;
        emit automaticallyChecksForUpdatesChanged();
    }

    bool canCheck = true;
    bool checks = false;
    bool downloads = false;
    bool acceptsWrites = true;
    int checksStarted = 0;
    std::vector<std::string> writes;
};

// Recording settings held as plain values, with devices told apart by id alone. Accepted changes
// emit changed() even if the value was the same before.
class FakeRecording final : public RecordingSource {
public:
    bool isEnabled() const override { return enabled; }
    bool setEnabled(bool on) override {
        // A refusal emits nothing, so a caller has to go by the return value to learn that the
        // switch did not move.
        if (refuses) return false;
        enabled = on;
        emit changed();
        return true;
    }
    QString statusText() const override { return status; }
    std::optional<MacOutputDevice> output() const override { return current; }
    std::vector<MacOutputDevice> devices() const override { return known; }
    bool isRemoved(const MacOutputDevice& device) const override { return removed.contains(device.id); }
    // Only exclusions are stored, so a device that was never mentioned counts as recorded.
    bool recordsDevice(const MacOutputDevice& device) const override { return !excluded.contains(device.id); }
    bool setRecordsDevice(bool recorded, const MacOutputDevice& device) override {
        if (refuses) return false;
        if (recorded) {
            // Erasing an id that is not in the set does nothing, so recording a device twice is
            // harmless.
            excluded.erase(device.id);
        } else {
            excluded.insert(device.id);
        }
        emit changed();
        return true;
    }

    bool enabled = true;
    bool refuses = false;  // every switch's change, as settings that refuse it at once
    QString status;
    std::optional<MacOutputDevice> current;
    std::vector<MacOutputDevice> known;
    std::set<std::string> removed;
    std::set<std::string> excluded;
};

// A login item whose changes succeed or fail as queued, and whose status after each change is given.
class FakeLoginItem final : public LoginItemService {
public:
    LoginItem::Status status() const override {
        // Reads are counted even though the method is const, which is why the counter is mutable.
        ++statusReads;
        return current;
    }
    bool setRegistered(bool registered) override {
        calls.push_back(registered ? "register" : "unregister");
        // An empty queue means success. With {false, true} queued, the first call fails, the
        // second succeeds, and so does every later one.
        const bool succeeds = results.empty() || results.front();
        if (!results.empty()) results.pop_front();
        // A failed change leaves the status as it was. Only these two values are set here; a test
        // that needs another status assigns it to current.
        if (succeeds) current = registered ? LoginItem::Status::enabled : LoginItem::Status::notRegistered;
        return succeeds;
    }
    // Shares the list with the register calls, so a test can check the order between them.
    void openLoginItemSettings() override { calls.push_back("open settings"); }

    LoginItem::Status current = LoginItem::Status::notRegistered;
    std::deque<bool> results;
    std::vector<std::string> calls;
    mutable int statusReads = 0;
};

// The phone-history store as the pairing flow changes it.
class FakePhoneHistory final : public PhoneHistorySource {
public:
    std::optional<std::string> pairingCode() const override { return code; }
    std::optional<LocalHistoryPeer> pairedPhone() const override { return phone; }
    std::optional<QString> status() const override { return statusText; }
    bool statusIsFailure() const override { return failing; }
    bool hasSnapshot() const override { return snapshot; }
    void ensurePairingCode() override {
        // An existing code is kept, so repeated calls give the same one; changed() goes out either
        // way.
        if (!code) code = "c2VjcmV0LXBhaXJpbmctY29kZQ==";
        emit changed();
    }
    void unpair() override {
        // Forgets the pairing but keeps the snapshot, which only clearLocalCopy() drops. All three
        // fields are cleared before the signal, so listeners do not see a half-finished state.
        code.reset();
        phone.reset();
        statusText.reset();
        emit changed();
    }
    void clearLocalCopy() override {
        // The pairing stays: code, phone and status are untouched.
        snapshot = false;
        emit changed();
    }
    // Only counts the call; a test that wants the failure gone has to clear it itself.
    void readCodeAgainAfterFailure() override { ++readsAgain; }
    void receiveHistory(std::string name, Date at) {
        // Pairs the phone and stores its history in one step, without asking for a pairing code
        // first. The failure flag is left as it was.
        phone = LocalHistoryPeer{std::move(name), at};
        snapshot = true;
        statusText = QStringLiteral("已收到");
        emit changed();
    }

    std::optional<std::string> code;
    std::optional<LocalHistoryPeer> phone;
    std::optional<QString> statusText;
    bool failing = false;
    bool snapshot = false;
    int readsAgain = 0;
};

// The sync engine as the iCloud card sees it: states set by the test, writes and passes counted.
class FakeEngine final : public QObject, public CloudSyncSource {
public:
    // The fake is its own notifier, so a post has to carry its address as sender for the card to
    // accept it.
    const QObject* notifier() const override { return this; }
    bool isEnabled() const override { return enabled; }
    bool enabledNotStored() const override { return notStored; }
    bool isSyncing() const override { return syncing; }
    std::optional<Date> lastSync() const override { return last; }
    std::optional<QString> errorMessage() const override { return error; }
    // Leaves enabled alone, which lets a test see the gap between a request and the engine's
    // answer.
    void setEnabled(bool on) override { writes.push_back(on); }
    // Does not set syncing, so a test that needs a running pass sets that flag itself.
    void startSync() override { ++passes; }

    bool enabled = false;
    bool notStored = false;
    bool syncing = false;
    std::optional<Date> last;
    std::optional<QString> error;
    std::vector<bool> writes;
    int passes = 0;
};

// The store's cloud identities: candidates and links set by the test; titles show their inputs.
class FakeMatching final : public CloudMatchingSource {
public:
    std::optional<std::string> profileName() const override { return name; }
    std::optional<Bytes> profileAvatar() const override { return avatar; }
    bool hasCloudHeadphones() const override { return hasCloud; }
    std::optional<std::string> cloudKey(const PreviewHeadphone& headphone) const override {
        auto found = keys.find(headphone.id);
        // Looks up with find, so asking about an unlinked headphone adds no entry that a test
        // could mistake for a link.
        return found == keys.end() ? std::nullopt : std::optional(found->second);
    }
    std::vector<std::string> cloudKeyCandidates(const PreviewHeadphone& headphone) const override {
        auto found = candidates.find(headphone.id);
        // A headphone without an entry is treated like one with an empty list: no candidates.
        return found == candidates.end() ? std::vector<std::string>{} : found->second;
    }
    std::string cloudHeadphoneTitle(const std::string& key, const std::string& fallback, std::int64_t index) const override {
        // Joins the inputs so that a test can read from the title which key, fallback and index
        // were passed.
        return key + "/" + fallback + "/" + std::to_string(index);
    }
    void setCloudKey(const PreviewHeadphone& headphone, const std::string& key) override {
        // Replaces any earlier link and does not check the key against the candidates. The link is
        // stored before the signal, so listeners that ask again already find it.
        keys[headphone.id] = key;
        emit changed();
    }

    std::optional<std::string> name;
    std::optional<Bytes> avatar;
    // True by default, so a test of the note about missing cloud headphones has to turn it off.
    bool hasCloud = true;
    std::map<std::string, std::string> keys;
    std::map<std::string, std::vector<std::string>> candidates;
};

}  // namespace hushtally::testing
