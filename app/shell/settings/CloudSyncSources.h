#pragma once

#include "base/Base64.h"
#include "base/Date.h"
#include "models/PreviewHeadphone.h"

#include <QObject>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace hushtally {

// The sync engine as the iCloud card sees it. `notifier` is the object that posts
// "Hushtally.cloudSyncChanged" for this engine; the card listens for its posts only.
class CloudSyncSource {
public:
    virtual ~CloudSyncSource() = default;
    virtual const QObject* notifier() const = 0;
    virtual bool isEnabled() const = 0;
    // The switch's last change was not stored: it shows the stored value, until a change is stored.
    virtual bool enabledNotStored() const = 0;
    virtual bool isSyncing() const = 0;
    virtual std::optional<Date> lastSync() const = 0;
    virtual std::optional<QString> errorMessage() const = 0;
    virtual void setEnabled(bool on) = 0;
    // Starts one pass and ignores its outcome: results arrive through the notification.
    virtual void startSync() = 0;
};

// The headphone store's cloud identities, candidates and synced profile; `changed` on every change.
class CloudMatchingSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    virtual std::optional<std::string> profileName() const = 0;
    virtual std::optional<Bytes> profileAvatar() const = 0;
    virtual bool hasCloudHeadphones() const = 0;
    virtual std::optional<std::string> cloudKey(const PreviewHeadphone& headphone) const = 0;
    virtual std::vector<std::string> cloudKeyCandidates(const PreviewHeadphone& headphone) const = 0;
    virtual std::string cloudHeadphoneTitle(const std::string& key, const std::string& fallbackName,
                                            std::int64_t index) const = 0;
    virtual void setCloudKey(const PreviewHeadphone& headphone, const std::string& key) = 0;

signals:
    void changed();
};

}  // namespace hushtally
