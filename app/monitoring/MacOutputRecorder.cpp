/*
 * Samples the current audio output on a timer and turns the answers into listening records, which
 * it publishes through signals and saves to the history file. start() loads the history before the
 * cycle begins: sample() runs a probe on a pool, applySample() takes the answer, and the timer is
 * armed again afterwards. Changes to the history go through save(), which updates the published
 * copies, writes the file and may request an upload. Raising generation_ discards the answer of a
 * probe still running. endMutex_ guards lastSaved_ and sampledActive_, so saveAtTheEnd() can work
 * from them without touching history_.
 */
#include "monitoring/MacOutputRecorder.h"

#include "platform/L10n.h"
#include "platform/Logging.h"
#include "platform/SleepNotifier.h"
#include "platform/defaults/UserDefaults.h"

#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace hushtally {
namespace {

constexpr const char* recordOutputKey = "mac.recordOutput";
constexpr const char* excludedIDsKey = "mac.excludedRecordingDeviceIDs";
constexpr const char* olderRecordedIDsKey = "mac.recordedDeviceIDs";

// The seconds between saves while a record keeps growing, and between upload requests while it stays open.
constexpr double checkpointInterval = 10;
constexpr double uploadInterval = 60;

// The strings of an array that holds only strings; none otherwise.
std::optional<std::set<std::string>> stringSet(const std::optional<DefaultsArray>& array) {
    if (!array) return std::nullopt;
    std::set<std::string> strings;
    for (const auto& element : *array) {
        const auto* text = element.as<std::string>();
        // One element of another type discards the whole array: ["a", 3] gives no set, while an
        // empty array gives an empty one. The migration relies on that difference.
        if (text == nullptr) return std::nullopt;
        strings.insert(*text);
    }
    return strings;
}

// The sync identity stays empty here; identified() fills it in for an output that may be recorded.
MacOutputDevice macOutputDevice(const ProbedOutput& probed) {
    return MacOutputDevice{probed.id, probed.name, probed.modelName, std::nullopt};
}

// A record whose start equals its end has no length, so its growth alone does not justify an
// upload request.
bool hasLength(const std::optional<ListeningRecord>& record) { return record && record->start < record->end; }

// At an end the window that would show a failed save is going: the program's log says it, the file's
// path kept as private as the log keeps paths.
void logNotSavedAtTheEnd(const MacOutputHistoryFile& file, const MacOutputHistoryFileError& error) {
    const QString reason = QString::fromStdString(error.message).replace(file.path(), Log::message("%{private}s", {file.path()}));
    qCWarning(logPlatform).noquote() << Log::message("The listening history was not saved as the program ended: %{public}s", {reason});
}

}  // namespace

MacOutputRecorder::MacOutputRecorder(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
    // Without a pool from the caller, probes run on a single thread owned by this object, which
    // the destructor waits for.
    if (services_.probePool == nullptr) {
        ownPool_ = std::make_unique<QThreadPool>();
        ownPool_->setMaxThreadCount(1);
        services_.probePool = ownPool_.get();
    }
    isEnabled_ = services_.defaults.boolValue(recordOutputKey).value_or(true);
    excludedIDs_ = stringSet(services_.defaults.arrayValue(excludedIDsKey)).value_or(std::set<std::string>{});
    now_ = services_.clock();
    // Single-shot, because the next sample is scheduled after the answer to the last one: a slow
    // probe delays sampling instead of piling up further probes.
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &MacOutputRecorder::sample);
    connect(&services_.defaults, &UserDefaults::writeFailed, this, &MacOutputRecorder::followStoredSetting);
    statusText_ = statusText();
}

MacOutputRecorder::~MacOutputRecorder() {
    timer_.stop();
    // A probe still running finishes on the pool; its watcher died with this object, so its answer
    // goes nowhere. Our own pool waits for it here.
    if (ownPool_) ownPool_->waitForDone();
}

// The order matters: the migration needs the loaded devices and checks hasLoadedHistory_, and the
// sleep handlers save, so they are connected once the history is there. A second call does
// nothing.
void MacOutputRecorder::start() {
    if (started_) return;
    started_ = true;
    load();
    hasLoadedHistory_ = true;
    emit historyLoaded();
    migrateRecordedDeviceIDs();
    if (services_.sleep != nullptr) {
        connect(services_.sleep, &SleepNotifier::willSleep, this, &MacOutputRecorder::willSleep);
        connect(services_.sleep, &SleepNotifier::didWake, this, &MacOutputRecorder::didWake);
    }
    sample();
}

void MacOutputRecorder::stop() {
    // Set before the save below, so that a write failing there also goes to the log.
    stopped_ = true;
    timer_.stop();
    ++generation_;
    history_.closeActive(services_.clock());
    setActiveDeviceID(std::nullopt);
    save(services_.clock());
}

// On failure lastSaved_ stays null and storageUnavailable_ is set; either one keeps save() from
// writing.
void MacOutputRecorder::load() {
    // An early read still running is waited for: the records must not be shown or saved without it.
    auto read = services_.storedRead ? services_.file.adopt(std::exchange(services_.storedRead, std::nullopt)->takeResult())
                                     : services_.file.read();
    if (!read) {
        storageUnavailable_ = true;
        setError(L10n::string("无法读取本机记录"));
        return;
    }
    if (!*read) {
        // No file yet: the empty history is what it holds.
        keepSaved();
        return;
    }
    history_ = std::move(**read);
    // Taken before the leftover open record is closed: save() compares against this copy, so the
    // closing counts as a change and reaches the file. Taken afterwards, the two would be equal
    // and the closing would not be written.
    keepSaved();
    history_.closeActive(std::nullopt);
    (void)refreshSyncIDs(history_, storageUnavailable_, services_.identities, services_.randomUUID);
    save(services_.clock());
}

void MacOutputRecorder::migrateRecordedDeviceIDs() {
    auto migrated = migratedExcludedIDs();
    if (!migrated) return;
    // Not stored, the older setting stays the only one: the next start migrates it again.
    (void)storeExcludedIDs(*migrated);
    excludedIDs_ = std::move(*migrated);
    emit excludedIDsChanged();
    refreshStatus();
}

// Turns the older list of recorded outputs into a list of excluded ones. With outputs A, B and C
// in the history and only A in the old list, the result is B and C. Any value under the new key,
// even a malformed one, ends the migration, and an unusable history prevents it because the
// outputs to exclude would be unknown.
std::optional<std::set<std::string>> MacOutputRecorder::migratedExcludedIDs() const {
    if (!hasLoadedHistory_ || storageUnavailable_ || services_.defaults.value(excludedIDsKey).has_value()) return std::nullopt;
    const auto recorded = stringSet(services_.defaults.arrayValue(olderRecordedIDsKey));
    if (!recorded) return std::nullopt;
    std::set<std::string> excluded;
    for (const auto& device : history_.devices) {
        if (!recorded->contains(device.id)) excluded.insert(device.id);
    }
    return excluded;
}

// While the new key has no value, the setting in force is the migrated one, so that is computed
// again instead of falling back to excluding nothing.
std::set<std::string> MacOutputRecorder::storedExcludedIDs() const {
    if (auto migrated = migratedExcludedIDs()) return std::move(*migrated);
    return stringSet(services_.defaults.arrayValue(excludedIDsKey)).value_or(std::set<std::string>{});
}

bool MacOutputRecorder::storeExcludedIDs(const std::set<std::string>& ids) {
    DefaultsArray array;
    for (const auto& id : ids) array.emplace_back(id);  // a std::set is already in ascending order
    return services_.defaults.set(excludedIDsKey, DefaultsValue(std::move(array))).has_value();
}

void MacOutputRecorder::sample() {
    if (!isSampling() || probeInFlight_) return;
    if (isSleeping_) {
        scheduleNextSample();
        return;
    }
    // Remembered with the probe. If the computer sleeps and wakes before the answer comes,
    // isSleeping_ is false again, but the generation has moved on and the old answer is dropped.
    const std::uint64_t sampledGeneration = generation_;
    const bool recording = isEnabled_ && !isPaused_ && !storageUnavailable_;
    probeInFlight_ = true;
    auto* watcher = new QFutureWatcher<std::optional<OutputProbeResult>>(this);
    // Connected before setFuture, so that even a probe that finishes at once is noticed.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, sampledGeneration] {
        watcher->deleteLater();
        probeInFlight_ = false;
        if (const auto result = watcher->result()) applySample(*result, sampledGeneration);
        scheduleNextSample();
    });
    // A probe that throws (out of memory, …) is a sample not taken, never an exception in the event
    // loop: the open record stays as it is and the next sample comes as usual.
    watcher->setFuture(QtConcurrent::run(
        services_.probePool,
        [prober = services_.prober, recording, excluded = excludedIDs_]() -> std::optional<OutputProbeResult> {
            try {
                return prober->probe(recording, excluded);
            } catch (const std::exception&) {
                return std::nullopt;
            }
        }));
}

void MacOutputRecorder::scheduleNextSample() {
    if (isSampling()) timer_.start(samplingPeriod);
}

void MacOutputRecorder::applySample(const OutputProbeResult& result, std::uint64_t sampledGeneration) {
    if (sampledGeneration != generation_ || isSleeping_ || stopped_) return;
    const bool recording = isEnabled_ && !isPaused_ && !storageUnavailable_;
    std::optional<MacOutputDevice> candidate;
    if (result.device) {
        candidate = macOutputDevice(*result.device);
        // An excluded output, or one seen while recording is off, is shown without an identity, so
        // sampling it adds nothing to the identities file.
        if (recording && !excludedIDs_.contains(candidate->id)) candidate = identified(*candidate);
    }
    setOutput(candidate);
    std::optional<MacOutputDevice> recordable = candidate;
    if (recordable && isRemoved(*recordable)) recordable.reset();
    // The probe reports nothing playing while not recording or for an excluded output; the recorder
    // holds to the same rule itself, so an answer can never record what the user switched off.
    const bool recordsOutput = recordable && recording && !excludedIDs_.contains(recordable->id);
    if (recordsOutput) history_.upsertDevice(*recordable, services_.randomUUID);
    const Date t = services_.clock();
    // Comparing the ids before and after shows whether a record opened, closed or gave way to
    // another. Such a change is saved at once; mere growth waits for the checkpoint.
    const auto openBefore = history_.active ? std::optional(history_.active->id) : std::nullopt;
    history_.extendOrStart(result.playing && recordsOutput ? recordable : std::nullopt, t, services_.randomUUID);
    const auto openAfter = history_.active ? std::optional(history_.active->id) : std::nullopt;
    setActiveDeviceID(history_.active && history_.active->device ? std::optional(*history_.active->device)
                                                                 : std::nullopt);
    {
        const std::lock_guard lock(endMutex_);
        sampledActive_ = history_.active;
    }
    // With the last checkpoint at second 100, a sample at 109 is not saved and one at 110 is. A
    // time before the checkpoint means the clock was set back; without that test, saving would
    // pause until the clock had caught up.
    if (openBefore != openAfter || t.timeIntervalSince(lastCheckpoint_) >= checkpointInterval || t < lastCheckpoint_) {
        save(t);
    } else if (!isSameDay(t, now_)) {
        // With no save due, the published time still has to move when the day changes, for example
        // from 23:59:59 to 00:00:00.
        setNow(t);
    }
}

// output_ still holds the previous sample's output here, so an identity found once is reused by
// later samples without locking the identities file.
MacOutputDevice MacOutputRecorder::identified(const MacOutputDevice& device) {
    return identifiedDevice(device, history_, output_, services_.identities, services_.randomUUID);
}

void MacOutputRecorder::save(Date t) {
    lastCheckpoint_ = t;
    // The published copies are updated before the file is considered, so they follow the history
    // even when it cannot be written. The revision rises at most once per call, whether records,
    // devices or both changed.
    auto combined = history_.allRecords();
    if (combined != records_) {
        records_ = std::move(combined);
        emit recordsChanged();
        setNow(t);
        if (history_.devices != devices_) {
            devices_ = history_.devices;
            emit devicesChanged();
        }
        ++revision_;
        emit revisionChanged();
    } else {
        if (!isSameDay(t, now_)) setNow(t);
        if (history_.devices != devices_) {
            devices_ = history_.devices;
            emit devicesChanged();
            ++revision_;
            emit revisionChanged();
        }
    }
    // Before the file was read nothing may be written over it.
    if (storageUnavailable_ || !lastSaved_ || history_ == *lastSaved_) return;
    // A failed write leaves lastSaved_ as it was, so the next save sees the difference again and
    // retries.
    if (auto written = services_.file.write(history_); !written) {
        if (stopped_) logNotSavedAtTheEnd(services_.file, written.error());
        setError(L10n::string("暂时无法保存本机记录"));
        return;
    }
    // Worked out before keepSaved(), which overwrites the copy it compares with.
    const bool closedOrDevicesChanged =
        lastSaved_->records.size() != history_.records.size() || lastSaved_->devices != history_.devices;
    keepSaved();
    setError(std::nullopt);
    requestUploadAfterSave(t, closedOrDevicesChanged);
}

// A closed record or a changed device asks for an upload at once. A record that only grows asks at
// most once per uploadInterval: after a request at second 0, the checkpoints at 10 to 50 ask for
// nothing and the one at 60 does.
void MacOutputRecorder::requestUploadAfterSave(Date t, bool closedOrDevicesChanged) {
    if (!services_.sync.isEnabled()) return;
    if (!closedOrDevicesChanged) {
        if (!hasLength(history_.active)) return;
        if (!(t.timeIntervalSince(lastOutputSyncRequest_) >= uploadInterval)) return;
    }
    lastOutputSyncRequest_ = t;
    services_.sync.scheduleSync();
}

// The record is closed without passing a time, unlike in closeForStateChange(), which passes the
// current one.
void MacOutputRecorder::willSleep() {
    isSleeping_ = true;
    ++generation_;
    history_.closeActive(std::nullopt);
    setActiveDeviceID(std::nullopt);
    save(services_.clock());
}

// No sample is started here: the timer kept running during sleep, with sample() only rearming it,
// so its next tick probes again.
void MacOutputRecorder::didWake() { isSleeping_ = false; }

void MacOutputRecorder::closeForStateChange() {
    ++generation_;
    history_.closeActive(services_.clock());
    setActiveDeviceID(std::nullopt);
    save(services_.clock());
}

bool MacOutputRecorder::setEnabled(bool on) {
    if (on == isEnabled_) return true;
    // Stored first and applied second, so a refused write returns false with the recorder
    // unchanged.
    if (!services_.defaults.set(recordOutputKey, DefaultsValue(on))) return false;
    applyEnabled(on);
    return true;
}

void MacOutputRecorder::applyEnabled(bool on) {
    if (on == isEnabled_) return;
    isEnabled_ = on;
    emit isEnabledChanged();
    // Switching recording on or off also ends a pause, so a pause does not outlast the setting it
    // belonged to.
    if (isPaused_) {
        isPaused_ = false;
        emit isPausedChanged();
    }
    if (!on) closeForStateChange();
    refreshStatus();
}

void MacOutputRecorder::setPaused(bool paused) {
    if (paused == isPaused_) return;
    isPaused_ = paused;
    emit isPausedChanged();
    if (paused) closeForStateChange();
    refreshStatus();
}

bool MacOutputRecorder::setRecordsDevice(bool recorded, const MacOutputDevice& device) {
    if (recorded == !excludedIDs_.contains(device.id)) return true;
    std::set<std::string> excluded = excludedIDs_;
    if (recorded) {
        excluded.erase(device.id);
    } else {
        excluded.insert(device.id);
    }
    if (!storeExcludedIDs(excluded)) return false;
    // Added before applyExcludedIDs(), whose save then writes the output together with the change.
    if (recorded) history_.upsertDevice(identified(device), services_.randomUUID);
    applyExcludedIDs(std::move(excluded));
    return true;
}

void MacOutputRecorder::applyExcludedIDs(std::set<std::string> ids) {
    if (ids == excludedIDs_) return;
    // Going from {A} to {A, B} excludes more; going from {A, B} to {A} does not. Only the first
    // makes a running probe's answer outdated, since that probe may report B as playing.
    const bool excludesMore = std::ranges::any_of(ids, [this](const std::string& id) { return !excludedIDs_.contains(id); });
    excludedIDs_ = std::move(ids);
    emit excludedIDsChanged();
    if (excludesMore) {
        ++generation_;
        if (activeDeviceID_ && excludedIDs_.contains(*activeDeviceID_)) {
            history_.closeActive(services_.clock());
            setActiveDeviceID(std::nullopt);
        }
    }
    save(services_.clock());
    refreshStatus();
}

// Returns to what the defaults hold after a failed write. It uses the apply functions, not the
// setters, so it does not start another write.
void MacOutputRecorder::followStoredSetting(const QString& key) {
    if (key == QLatin1String(recordOutputKey)) {
        applyEnabled(services_.defaults.boolValue(recordOutputKey).value_or(true));
        emit enabledNotStored();
    } else if (key == QLatin1String(excludedIDsKey)) {
        applyExcludedIDs(storedExcludedIDs());
        emit excludedIDsNotStored();
    }
}

bool MacOutputRecorder::recordsDevice(const MacOutputDevice& device) const { return !excludedIDs_.contains(device.id); }

std::set<std::string> MacOutputRecorder::recordedDeviceIDs() const {
    std::set<std::string> ids;
    for (const auto& device : devices_) {
        if (!excludedIDs_.contains(device.id)) ids.insert(device.id);
    }
    return ids;
}

// An output without a cloud key of its own borrows the one of the published device with the same
// id, so a removal recorded under that key is still recognised.
bool MacOutputRecorder::isRemoved(const MacOutputDevice& device) const {
    auto cloudKey = device.cloudKey();
    if (!cloudKey) {
        const auto known = std::ranges::find(devices_, device.id, &MacOutputDevice::id);
        if (known != devices_.end()) cloudKey = known->cloudKey();
    }
    return services_.removals.isRemoved(device.id, cloudKey);
}

MacOutputHistory MacOutputRecorder::historyForSync() {
    if (refreshSyncIDs(history_, storageUnavailable_, services_.identities, services_.randomUUID)) {
        save(services_.clock());
    }
    // A sync gets the last saved state, not history_, which may hold growth not yet on disk.
    // Before a successful read it gets an empty history.
    return lastSaved_ ? *lastSaved_ : MacOutputHistory{};
}

void MacOutputRecorder::keepSaved() {
    // The copy is made outside the lock, which then covers just the pointer change. A reader that
    // took the previous pointer keeps that history alive.
    auto saved = std::make_shared<const MacOutputHistory>(history_);
    const std::lock_guard lock(endMutex_);
    lastSaved_ = std::move(saved);
}

void MacOutputRecorder::saveAtTheEnd(Date t) const {
    std::shared_ptr<const MacOutputHistory> saved;
    std::optional<ListeningRecord> sampled;
    {
        const std::lock_guard lock(endMutex_);
        saved = lastSaved_;
        sampled = sampledActive_;
    }
    // Not read yet, or not readable: nothing may be written.
    if (!saved) return;
    MacOutputHistory history = *saved;
    // Between two saves only the open record grows: one that opens or closes is saved at once.
    if (sampled && history.active && history.active->id == sampled->id) history.active = sampled;
    history.closeActive(t);
    // When closing changes nothing, as after a stop() that saved successfully, the file is not
    // written a second time.
    if (history == *saved) return;
    if (auto written = services_.file.write(history); !written) logNotSavedAtTheEnd(services_.file, written.error());
}

// The first matching state wins: an error hides everything else, and the switches for all
// recording come before the state of a single output.
QString MacOutputRecorder::statusText() const {
    if (error_) return *error_;
    if (!isEnabled_) return L10n::string("记录已关闭");
    if (isPaused_) return L10n::string("记录已暂停");
    if (!output_) return L10n::string("等待耳机输出");
    if (isRemoved(*output_)) return L10n::string("当前耳机已删除");
    if (excludedIDs_.contains(output_->id)) return L10n::string("当前耳机记录已关闭");
    if (activeDeviceID_ == output_->id) return L10n::format("正在记录 · %@", output_->name);
    return L10n::format("等待播放 · %@", output_->name);
}

// An unchanged text emits nothing, so callers can refresh after any change without checking
// whether it matters.
void MacOutputRecorder::refreshStatus() {
    QString text = statusText();
    if (text == statusText_) return;
    statusText_ = std::move(text);
    emit statusTextChanged();
}

void MacOutputRecorder::setOutput(std::optional<MacOutputDevice> output) {
    if (output == output_) return;
    output_ = std::move(output);
    emit outputChanged();
    refreshStatus();
}

void MacOutputRecorder::setActiveDeviceID(std::optional<std::string> id) {
    if (id == activeDeviceID_) return;
    activeDeviceID_ = std::move(id);
    emit activeDeviceIDChanged();
    refreshStatus();
}

void MacOutputRecorder::setNow(Date now) {
    if (now == now_) return;
    now_ = now;
    emit nowChanged();
}

void MacOutputRecorder::setError(std::optional<QString> error) {
    if (error == error_) return;
    error_ = std::move(error);
    emit errorChanged();
    refreshStatus();
}

// The calendar is asked for at each comparison, not kept from construction.
bool MacOutputRecorder::isSameDay(Date a, Date b) const { return services_.calendar().isSameDay(a, b); }

}  // namespace hushtally
