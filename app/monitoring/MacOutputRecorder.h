#pragma once

#include "base/Calendar.h"
#include "base/Date.h"
#include "monitoring/MacOutputDevice.h"
#include "monitoring/MacOutputHistory.h"
#include "monitoring/MacOutputHistoryFile.h"
#include "monitoring/MacOutputIdentities.h"
#include "monitoring/OutputProbe.h"
#include "records/ListeningRecord.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QThreadPool;

namespace hushtally {

class SleepNotifier;
class UserDefaults;

// The recorder's view of cloud sync: whether it is on, and a request to upload the durations.
class OutputSyncRequests {
public:
    virtual ~OutputSyncRequests() = default;
    virtual bool isEnabled() const = 0;
    virtual void scheduleSync() = 0;
};

// The recorder's history as cloud sync reads it.
class OutputHistoryForSync {
public:
    virtual ~OutputHistoryForSync() = default;
    virtual MacOutputHistory historyForSync() = 0;
};

// The recorder's view of the headphone store: whether the user removed an output (by its id or the
// cloud key of its sync identity).
class RemovedOutputs {
public:
    virtual ~RemovedOutputs() = default;
    virtual bool isRemoved(const std::string& deviceID, const std::optional<std::string>& cloudKey) const = 0;
};

// Turns audio that plays through a headphone output into listening records. Every 2 s it probes the
// default output on a worker, applies the answer on the main thread to the history (extending, closing
// or opening a record), saves "mac-output.json" at least every 10 s while something changes, keeps the
// outputs' sync identities current and asks cloud sync to upload the durations.
//
// Main thread only. The ten observed values signal only on a real change (`revisionChanged` on each
// increment). A probe answer that arrives after anything changed what may be recorded (sleep, a
// switch, an exclusion, stop) is dropped; one that arrives after the recorder is gone reaches nothing.
class MacOutputRecorder : public QObject, public OutputHistoryForSync {
    Q_OBJECT

public:
    struct Services {
        UserDefaults& defaults;
        std::shared_ptr<OutputProber> prober;
        MacOutputHistoryFile file;
        MacOutputIdentities identities;
        const RemovedOutputs& removals;
        OutputSyncRequests& sync;
        // Where sleep and wake are announced; none: no sleep handling.
        SleepNotifier* sleep = nullptr;
        std::function<Date()> clock;
        // The user's calendar at this moment (the zone may change while running).
        std::function<Calendar()> calendar;
        RandomUUID randomUUID;
        // The pool the probe runs on (one probe at a time; none: a pool of the recorder's own).
        QThreadPool* probePool = nullptr;
        // The read of the history file begun early (`MacOutputHistoryFile::readAt` of its path on a
        // worker); none: `start` reads the file itself.
        std::optional<QFuture<MacOutputHistoryFile::ReadResult>> storedRead;
    };

    static constexpr std::chrono::milliseconds samplingPeriod{2000};

    explicit MacOutputRecorder(Services services, QObject* parent = nullptr);
    ~MacOutputRecorder() override;

    // Loads the history and starts sampling; only the first call does anything, even after `stop`.
    void start();
    // Stops sampling, closes the open record at most 8 s after its last extension and saves. A save
    // that fails then (or in saveAtTheEnd) is a line in the program's log: the window is going.
    void stop();
    // What `stop` keeps, for an end at which the window's thread does not answer (it waits for a thread
    // that met the display's end): the history as last saved, its open record as last sampled, closed
    // at `t` and written. Any thread; it reads nothing of the recorder's state but those two, and
    // writes nothing before the history was read.
    void saveAtTheEnd(Date t) const;

    // The switches' changes, stored in the settings first: one the settings refuse at once changes
    // nothing and gives false. One they take and then fail to store is undone when they say so: the
    // recorder follows the stored value again, the one the next start reads, and emits
    // enabledNotStored or excludedIDsNotStored.
    [[nodiscard]] bool setEnabled(bool on);
    void setPaused(bool paused);
    [[nodiscard]] bool setRecordsDevice(bool recorded, const MacOutputDevice& device);
    bool recordsDevice(const MacOutputDevice& device) const;
    std::set<std::string> recordedDeviceIDs() const;
    bool isRemoved(const MacOutputDevice& device) const;

    // The history as last written, after its outputs' identities were brought in line with the
    // identities file (saved first when that changed one): cloud sync sees only what the file holds.
    MacOutputHistory historyForSync() override;

    bool isEnabled() const { return isEnabled_; }
    bool isPaused() const { return isPaused_; }
    const std::optional<MacOutputDevice>& output() const { return output_; }
    const std::optional<std::string>& activeDeviceID() const { return activeDeviceID_; }
    const std::vector<ListeningRecord>& records() const { return records_; }
    const std::vector<MacOutputDevice>& devices() const { return devices_; }
    const std::set<std::string>& excludedIDs() const { return excludedIDs_; }
    std::int64_t revision() const { return revision_; }
    // Whether `start` read the history file (whatever the outcome): until then `records` lacks it.
    bool hasLoadedHistory() const { return hasLoadedHistory_; }
    Date now() const { return now_; }
    const std::optional<QString>& error() const { return error_; }
    QString statusText() const;

    // One sampling step as the timer runs it: a probe on the worker, applied when it returns.
    void sample();
    // Applies a probe answer taken while `generation()` was `sampledGeneration`.
    void applySample(const OutputProbeResult& result, std::uint64_t sampledGeneration);
    std::uint64_t generation() const { return generation_; }
    bool isSampling() const { return started_ && !stopped_; }
    const MacOutputHistory& history() const { return history_; }

public slots:
    // The store's removals changed: the status text may read otherwise now.
    void refreshStatus();

signals:
    void isEnabledChanged();
    void isPausedChanged();
    void outputChanged();
    void activeDeviceIDChanged();
    void recordsChanged();
    void devicesChanged();
    void excludedIDsChanged();
    void revisionChanged();
    void nowChanged();
    void errorChanged();
    void statusTextChanged();
    void historyLoaded();
    void enabledNotStored();
    void excludedIDsNotStored();

private:
    void load();
    void migrateRecordedDeviceIDs();
    void save(Date t);
    // The history now is the one in the file.
    void keepSaved();
    void requestUploadAfterSave(Date t, bool closedOrDevicesChanged);
    void willSleep();
    void didWake();
    void closeForStateChange();
    [[nodiscard]] bool storeExcludedIDs(const std::set<std::string>& ids);
    void applyEnabled(bool on);
    void applyExcludedIDs(std::set<std::string> ids);
    // The excluded outputs the next start reads: those stored, else those the older setting gives.
    std::set<std::string> storedExcludedIDs() const;
    std::optional<std::set<std::string>> migratedExcludedIDs() const;
    void followStoredSetting(const QString& key);
    void scheduleNextSample();
    MacOutputDevice identified(const MacOutputDevice& device);

    void setOutput(std::optional<MacOutputDevice> output);
    void setActiveDeviceID(std::optional<std::string> id);
    void setNow(Date now);
    void setError(std::optional<QString> error);
    bool isSameDay(Date a, Date b) const;

    Services services_;
    std::unique_ptr<QThreadPool> ownPool_;
    QTimer timer_;

    bool isEnabled_ = true;
    bool isPaused_ = false;
    std::optional<MacOutputDevice> output_;
    std::optional<std::string> activeDeviceID_;
    std::vector<ListeningRecord> records_;
    std::vector<MacOutputDevice> devices_;
    std::set<std::string> excludedIDs_;
    std::int64_t revision_ = 0;
    Date now_;
    std::optional<QString> error_;
    QString statusText_;

    MacOutputHistory history_;
    // The history as last saved (none before it was read) and the open record as last sampled: what
    // saveAtTheEnd reads on another thread, so written under `endMutex_` (and read without it here).
    std::shared_ptr<const MacOutputHistory> lastSaved_;
    std::optional<ListeningRecord> sampledActive_;
    mutable std::mutex endMutex_;
    Date lastCheckpoint_ = Date::distantPast();
    Date lastOutputSyncRequest_ = Date::distantPast();
    bool storageUnavailable_ = false;
    bool isSleeping_ = false;
    std::uint64_t generation_ = 0;
    bool started_ = false;
    bool stopped_ = false;
    bool probeInFlight_ = false;
    bool hasLoadedHistory_ = false;
};

}  // namespace hushtally
