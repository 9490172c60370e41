/*
 * Gathers what the recorder, the headphone store and the phone history hold into one value for the
 * preparation of a preview, and passes their changes on as the single `changed` signal. Two
 * numbers tell what has moved: revisionSum adds up the recorder's, the store's duration and the
 * phone's revisions, while presentationRevision is a separate counter of the store. A prepared
 * preview comes back through presentation, which completes it with the devices, records and
 * snapshot of that moment.
 */
#include "shell/LivePreviewSources.h"

#include "link/MacPhoneHistoryStore.h"
#include "monitoring/MacOutputRecorder.h"
#include "platform/Clock.h"
#include "platform/CurrentCalendar.h"
#include "store/MacHeadphoneStore.h"

namespace hushtally {

std::map<std::string, std::string> StoreHeadphoneQueries::keyAliases(const LocalOutputKeys& localKeys) const {
    return store_.keyAliases(localKeys);
}

std::set<std::string> StoreHeadphoneQueries::removedKeys(const LocalOutputKeys& localKeys) const {
    return store_.removedKeys(localKeys);
}

std::vector<ListeningRecord> StoreHeadphoneQueries::syncedOutputRecords(const LocalOutputKeys& localKeys,
                                                                        const std::set<std::string>& ownRecordIDs,
                                                                        Date reference) const {
    return store_.syncedOutputRecords(localKeys, ownRecordIDs, reference);
}

std::vector<WearEdit> StoreHeadphoneQueries::wearEdits(const PhoneHistorySnapshot* snapshot,
                                                       const LocalOutputKeys& localKeys) const {
    return store_.wearEdits(snapshot, localKeys);
}

bool StoreHeadphoneQueries::hasSyncedHeadphoneList() const { return store_.hasSyncedHeadphoneList(); }

std::vector<PreviewHeadphone> StoreHeadphoneQueries::syncedHeadphones(const std::set<std::string>& knownKeys,
                                                                      const DeviceNames& names) const {
    return store_.syncedHeadphones(knownKeys, names);
}

std::map<std::string, ListeningMood> StoreHeadphoneQueries::syncedMoods() const { return store_.syncedMoods(); }

HeadphonePreferences StoreHeadphoneQueries::preferences(const PreviewHeadphone& headphone,
                                                        const std::optional<std::string>& localID) const {
    return store_.preferences(headphone, localID);
}

LivePreviewSources::LivePreviewSources(MacOutputRecorder& recorder, MacHeadphoneStore& store,
                                       MacPhoneHistoryStore& phone, QObject* parent)
    : PreviewSources(parent), recorder_(recorder), store_(store), phone_(phone), queries_(store) {
    // The listed signals must share one pointer-to-member type for the list to be deduced; a
    // signal with other parameters needs a connect of its own.
    for (const auto signal : {&MacOutputRecorder::nowChanged, &MacOutputRecorder::revisionChanged,
                              &MacOutputRecorder::devicesChanged, &MacOutputRecorder::excludedIDsChanged}) {
        connect(&recorder_, signal, this, &PreviewSources::changed);
    }
    connect(&store_, &MacHeadphoneStore::durationRevisionChanged, this, &PreviewSources::changed);
    connect(&store_, &MacHeadphoneStore::presentationRevisionChanged, this, &PreviewSources::changed);
    connect(&phone_, &MacPhoneHistoryStore::revisionChanged, this, &PreviewSources::changed);
    // The end of loading is passed on too, as hasLoadedStoredHistory depends on it and looks at no
    // revision.
    connect(&recorder_, &MacOutputRecorder::historyLoaded, this, &PreviewSources::changed);
    connect(&phone_, &MacPhoneHistoryStore::loadedChanged, this, &PreviewSources::changed);
}

Date LivePreviewSources::clock() const { return Clock::now(); }

Calendar LivePreviewSources::calendar() const { return currentCalendar(); }

Date LivePreviewSources::recorderNow() const { return recorder_.now(); }

std::int64_t LivePreviewSources::revisionSum() const {
    // With revisions 4, 2 and 7 the sum is 13, and one step of any of them makes it 14. It tells a
    // change reliably only while the counters grow: one going up and another down by the same
    // amount would cancel out.
    return recorder_.revision() + store_.durationRevision() + phone_.revision();
}

bool LivePreviewSources::hasLoadedStoredHistory() const { return recorder_.hasLoadedHistory() && phone_.hasLoaded(); }

PreviewInputs LivePreviewSources::inputs(Date reference) const {
    // Taken once for both the wear edits and the shared lists below, so they describe the same
    // snapshot.
    const auto snapshot = phone_.snapshot();
    const auto localKeys = localOutputKeys(recorder_.devices());
    std::set<std::string> ownIDs;
    for (const auto& record : recorder_.records()) ownIDs.insert(record.id);
    PreviewInputs inputs;
    // The caller's moment is used throughout and the clock is not asked here, so one preparation
    // has one `now`.
    inputs.now = reference;
    inputs.macRecords = makeSharedRecords(recorder_.records());
    inputs.syncedMacRecords = makeSharedRecords(queries_.syncedOutputRecords(localKeys, ownIDs, reference));
    // The pointer is null while the phone history has no snapshot; the edits are asked for all the
    // same.
    inputs.wearEdits = queries_.wearEdits(snapshot.get(), localKeys);
    if (snapshot) {
        // The kept snapshot never changes (a new one replaces it whole): the preparation shares its
        // lists, and they live as long as either of them needs them.
        inputs.phoneRecords = SharedRecords(snapshot, &snapshot->records);
        // Left at its default when the snapshot has no such value. The pointer goes to the value
        // inside the snapshot's optional and keeps the whole snapshot alive.
        if (snapshot->soundReduction) inputs.soundReduction = SharedSoundReduction(snapshot, &*snapshot->soundReduction);
    }
    inputs.keyAliases = queries_.keyAliases(localKeys);
    inputs.removedKeys = queries_.removedKeys(localKeys);
    return inputs;
}

std::int64_t LivePreviewSources::presentationRevision() const { return store_.presentationRevision(); }

std::set<std::string> LivePreviewSources::recordedDeviceIDs() const { return recorder_.recordedDeviceIDs(); }

// Reads the sources again instead of reusing what inputs saw, so devices, records and snapshot may
// be newer than `prepared`.
ListeningPreview LivePreviewSources::presentation(const ListeningPreview& prepared) const {
    // The qualified name reaches the free function; unqualified, the member of the same name would
    // be found first and hide it.
    return hushtally::presentation(
        prepared, PresentationState{recorder_.devices(), recorder_.records(), recorder_.recordedDeviceIDs(), phone_.snapshot()},
        queries_);
}

}  // namespace hushtally
