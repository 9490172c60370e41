#pragma once

#include "shell/settings/CloudSyncSources.h"

namespace hushtally {

class DeviceCloudSync;
class MacHeadphoneStore;

// The iCloud card over the program's own sync engine; a QObject only so that the card can own it.
class EngineCloudSyncSource final : public QObject, public CloudSyncSource {
public:
    explicit EngineCloudSyncSource(DeviceCloudSync& sync, QObject* parent = nullptr) : QObject(parent), sync_(sync) {}
    const QObject* notifier() const override;
    bool isEnabled() const override;
    bool enabledNotStored() const override;
    bool isSyncing() const override;
    std::optional<Date> lastSync() const override;
    std::optional<QString> errorMessage() const override;
    void setEnabled(bool on) override;
    void startSync() override;

private:
    DeviceCloudSync& sync_;
};

// The iCloud card's matching rows over the headphone store; every journal change is a change here.
class StoreCloudMatchingSource final : public CloudMatchingSource {
    Q_OBJECT

public:
    explicit StoreCloudMatchingSource(MacHeadphoneStore& store, QObject* parent = nullptr);
    std::optional<std::string> profileName() const override;
    std::optional<Bytes> profileAvatar() const override;
    bool hasCloudHeadphones() const override;
    std::optional<std::string> cloudKey(const PreviewHeadphone& headphone) const override;
    std::vector<std::string> cloudKeyCandidates(const PreviewHeadphone& headphone) const override;
    std::string cloudHeadphoneTitle(const std::string& key, const std::string& fallbackName,
                                    std::int64_t index) const override;
    void setCloudKey(const PreviewHeadphone& headphone, const std::string& key) override;

private:
    MacHeadphoneStore& store_;
};

}  // namespace hushtally
