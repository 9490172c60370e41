#include "shell/LivePreviewSources.h"

#include "link/MacPhoneHistoryStore.h"
#include "monitoring/MacOutputRecorder.h"
#include "platform/CurrentCalendar.h"
#include "store/MacHeadphoneStore.h"

#include <chrono>

namespace hushtally {

std::map<std::string, std::string> StoreHeadphoneQueries::keyAliases(const LocalOutputKeys&) const { return {}; }

std::set<std::string> StoreHeadphoneQueries::removedKeys(const LocalOutputKeys& localKeys) const {
    return store_.removedKeys(localKeys);
}

std::vector<ListeningRecord> StoreHeadphoneQueries::syncedOutputRecords(const LocalOutputKeys&,
                                                                        const std::set<std::string>&, Date) const {
    return {};
}

std::vector<WearEdit> StoreHeadphoneQueries::wearEdits(const PhoneHistorySnapshot* snapshot,
                                                       const LocalOutputKeys&) const {
    return snapshot ? snapshot->wearEdits : std::vector<WearEdit>{};
}

bool StoreHeadphoneQueries::hasSyncedHeadphoneList() const { return false; }

std::vector<PreviewHeadphone> StoreHeadphoneQueries::syncedHeadphones(const std::set<std::string>&,
                                                                      const DeviceNames&) const {
    return {};
}

std::map<std::string, ListeningMood> StoreHeadphoneQueries::syncedMoods() const { return {}; }

HeadphonePreferences StoreHeadphoneQueries::preferences(const PreviewHeadphone& headphone,
                                                        const std::optional<std::string>&) const {
    return headphone.preferences;
}

LivePreviewSources::LivePreviewSources(MacOutputRecorder& recorder, MacHeadphoneStore& store,
                                       MacPhoneHistoryStore& phone, QObject* parent)
    : PreviewSources(parent), recorder_(recorder), store_(store), phone_(phone), queries_(store) {
    for (const auto signal : {&MacOutputRecorder::nowChanged, &MacOutputRecorder::revisionChanged,
                              &MacOutputRecorder::devicesChanged, &MacOutputRecorder::excludedIDsChanged}) {
        connect(&recorder_, signal, this, &PreviewSources::changed);
    }
    connect(&store_, &MacHeadphoneStore::durationRevisionChanged, this, &PreviewSources::changed);
    connect(&store_, &MacHeadphoneStore::presentationRevisionChanged, this, &PreviewSources::changed);
    connect(&phone_, &MacPhoneHistoryStore::revisionChanged, this, &PreviewSources::changed);
}

Date LivePreviewSources::clock() const {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return Date::fromUnixSeconds(std::chrono::duration<double>(sinceEpoch).count());
}

Calendar LivePreviewSources::calendar() const { return currentCalendar(); }

Date LivePreviewSources::recorderNow() const { return recorder_.now(); }

std::int64_t LivePreviewSources::revisionSum() const {
    return recorder_.revision() + store_.durationRevision() + phone_.revision();
}

PreviewInputs LivePreviewSources::inputs(Date reference) const {
    const auto snapshot = phone_.snapshot();
    const auto localKeys = localOutputKeys(recorder_.devices());
    std::set<std::string> ownIDs;
    for (const auto& record : recorder_.records()) ownIDs.insert(record.id);
    PreviewInputs inputs;
    inputs.now = reference;
    inputs.macRecords = makeSharedRecords(recorder_.records());
    inputs.syncedMacRecords = makeSharedRecords(queries_.syncedOutputRecords(localKeys, ownIDs, reference));
    inputs.wearEdits = queries_.wearEdits(snapshot.get(), localKeys);
    inputs.phoneRecords = makeSharedRecords(snapshot ? snapshot->records : std::vector<ListeningRecord>{});
    if (snapshot && snapshot->soundReduction) {
        inputs.soundReduction = std::make_shared<const std::vector<PhoneSoundReductionSample>>(*snapshot->soundReduction);
    }
    inputs.keyAliases = queries_.keyAliases(localKeys);
    inputs.removedKeys = queries_.removedKeys(localKeys);
    return inputs;
}

std::int64_t LivePreviewSources::presentationRevision() const { return store_.presentationRevision(); }

std::set<std::string> LivePreviewSources::recordedDeviceIDs() const { return recorder_.recordedDeviceIDs(); }

ListeningPreview LivePreviewSources::presentation(const ListeningPreview& prepared) const {
    return hushtally::presentation(
        prepared, PresentationState{recorder_.devices(), recorder_.records(), recorder_.recordedDeviceIDs(), phone_.snapshot()},
        queries_);
}

}  // namespace hushtally
