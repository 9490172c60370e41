#pragma once

#include "base/Base64.h"
#include "base/Date.h"
#include "models/PreviewHeadphone.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>
#include <vector>

namespace hushtally {

class CloudMatchingSource;
class CloudSyncSource;
class EventHub;

// The iCloud card. It mirrors the engine's switch (and whether its last change was not stored), pass,
// last sync and error, refreshed as a group only by the engine's own "Hushtally.cloudSyncChanged"
// posts; the matching rows are read from the store each time.
class MacHeadphoneSyncSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled NOTIFY mirrorsChanged)
    // Beside the switch ("enabled") when its last change was not stored.
    Q_PROPERTY(QVariantMap settingErrors READ settingErrors NOTIFY mirrorsChanged)
    Q_PROPERTY(bool syncing READ syncing NOTIFY mirrorsChanged)
    Q_PROPERTY(QString statusKind READ statusKind NOTIFY mirrorsChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY mirrorsChanged)
    Q_PROPERTY(bool showsAccountRow READ showsAccountRow NOTIFY storeChanged)
    Q_PROPERTY(QString profileName READ profileName NOTIFY storeChanged)
    Q_PROPERTY(QString avatarSource READ avatarSource NOTIFY storeChanged)
    Q_PROPERTY(bool showsMatching READ showsMatching NOTIFY mirrorsChanged)
    Q_PROPERTY(bool showsNoCloudHeadphonesNote READ showsNoCloudHeadphonesNote NOTIFY storeChanged)
    Q_PROPERTY(QVariantList matchRows READ matchRows NOTIFY storeChanged)
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY textsChanged)

public:
    // The status row's label: the first that applies.
    enum class Status { syncing, error, waiting, lastSync };

    MacHeadphoneSyncSettings(std::vector<PreviewHeadphone> headphones, CloudSyncSource& sync, CloudMatchingSource& store,
                             EventHub& hub, QObject* parent = nullptr);

    bool enabled() const { return enabled_; }
    QVariantMap settingErrors() const;
    bool syncing() const { return syncing_; }
    Status status() const;
    QString statusKind() const;
    QString statusText() const;
    bool showsAccountRow() const;
    QString profileName() const;
    // The avatar as a PNG data address, or empty when there is none or it is no image.
    QString avatarSource() const;
    bool showsMatching() const { return lastSync_.has_value(); }
    bool showsNoCloudHeadphonesNote() const;
    // The headphones that get a matching row, in the given order.
    std::vector<PreviewHeadphone> headphonesToMatch() const;
    QVariantList matchRows() const;
    QVariantMap texts() const;

    Q_INVOKABLE void setEnabled(bool on);
    Q_INVOKABLE void syncNow();
    // Option 0 is "选择要同步的耳机" and writes nothing; option n picks the n-th candidate.
    Q_INVOKABLE void chooseMatch(const QString& headphoneID, int option);
    // Every text, the computed ones (rows, statuses, dates) included, is read again.
    Q_INVOKABLE void retranslate();
    void refreshState();

signals:
    void mirrorsChanged();
    void storeChanged();
    void textsChanged();

private:
    std::vector<PreviewHeadphone> headphones_;
    CloudSyncSource& sync_;
    CloudMatchingSource& store_;
    bool enabled_ = false;
    bool enabledNotStored_ = false;
    bool syncing_ = false;
    std::optional<Date> lastSync_;
    std::optional<QString> error_;
};

// The avatar decoded within a small allocation limit, or a null image.
QImage decodedAvatar(const Bytes& data);

}  // namespace hushtally
