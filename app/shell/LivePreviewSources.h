/*
 * Declares the live sources of the preview: one class answers HeadphoneQueries from the headphone
 * store, the other holds such an answerer and adds the recorder and the phone history. Both work
 * through references, so the three objects given to them must outlive them. A change is announced
 * by the inherited `changed`, and what it brought is then read through the methods here.
 */
#pragma once

#include "shell/PreviewPresentation.h"
#include "shell/PreviewSources.h"

namespace hushtally {

class MacHeadphoneStore;
class MacOutputRecorder;
class MacPhoneHistoryStore;

// The headphone store's answers for the window.
class StoreHeadphoneQueries final : public HeadphoneQueries {
public:
    // Nothing is cached: each answer comes from the store as it is at the time of the call.
    explicit StoreHeadphoneQueries(const MacHeadphoneStore& store) : store_(store) {}

    std::map<std::string, std::string> keyAliases(const LocalOutputKeys& localKeys) const override;
    std::set<std::string> removedKeys(const LocalOutputKeys& localKeys) const override;
    std::vector<ListeningRecord> syncedOutputRecords(const LocalOutputKeys& localKeys,
                                                     const std::set<std::string>& ownRecordIDs,
                                                     Date reference) const override;
    // `snapshot` may be null, for a phone history that has none.
    std::vector<WearEdit> wearEdits(const PhoneHistorySnapshot* snapshot, const LocalOutputKeys& localKeys) const override;
    bool hasSyncedHeadphoneList() const override;
    std::vector<PreviewHeadphone> syncedHeadphones(const std::set<std::string>& knownKeys,
                                                   const DeviceNames& names) const override;
    std::map<std::string, ListeningMood> syncedMoods() const override;
    HeadphonePreferences preferences(const PreviewHeadphone& headphone,
                                     const std::optional<std::string>& localID) const override;

private:
    const MacHeadphoneStore& store_;
};

// The recorder, the headphone store and the phone history as the preview flow reads them.
class LivePreviewSources final : public PreviewSources {
    Q_OBJECT

public:
    LivePreviewSources(MacOutputRecorder& recorder, MacHeadphoneStore& store, MacPhoneHistoryStore& phone,
                       QObject* parent = nullptr);

    Date clock() const override;
    Calendar calendar() const override;
    Date recorderNow() const override;
    // The presentation revision is not part of the sum, so a change that moves only that one
    // leaves this number as it was.
    std::int64_t revisionSum() const override;
    bool hasLoadedStoredHistory() const override;
    PreviewInputs inputs(Date reference) const override;
    std::int64_t presentationRevision() const override;
    std::set<std::string> recordedDeviceIDs() const override;
    // `prepared` stays as it is; the completed preview is a new value.
    ListeningPreview presentation(const ListeningPreview& prepared) const override;

private:
    MacOutputRecorder& recorder_;
    MacHeadphoneStore& store_;
    MacPhoneHistoryStore& phone_;
    // Asks the same store as `store_`, through a const reference.
    StoreHeadphoneQueries queries_;
};

}  // namespace hushtally
