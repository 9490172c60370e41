#pragma once

#include "models/RemovedDeviceDetails.h"

#include <QObject>
#include <QVariantList>
#include <QVariantMap>

#include <expected>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace hushtally {

// One row of the removed-devices list.
struct RemovedDeviceRow {
    std::string key;
    RemovedDeviceDetails details;
    friend bool operator==(const RemovedDeviceRow&, const RemovedDeviceRow&) = default;
};

// By name as people read it (digit runs by value, in the current locale); names equal only when
// identical, and then by key.
std::vector<RemovedDeviceRow> sortedRemovedDeviceRows(const std::map<std::string, RemovedDeviceDetails>& removed);
// 124 + 46 × min(max(n, 2), 6) points.
int removedDevicesSheetHeight(std::size_t rows);
// "laptopcomputer" for this computer's own key "Mac", else the symbol the name suggests.
std::string removedDeviceSymbol(const RemovedDeviceRow& row);

// The sheet that lists removed headphones and restores them. It keeps no copy of the list: every
// reload reads it again, and the owner calls `reload` when the data behind it changes.
class MacRemovedDevicesSheet : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(int sheetHeight READ sheetHeight NOTIFY rowsChanged)
    Q_PROPERTY(bool restoreError READ restoreError NOTIFY restoreErrorChanged)
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY textsChanged)
    Q_PROPERTY(QString emptySymbol READ emptySymbol CONSTANT)

public:
    using RemovedHeadphones = std::function<std::map<std::string, RemovedDeviceDetails>()>;
    using RestoreHeadphone = std::function<std::expected<void, std::string>(const std::string& key)>;

    MacRemovedDevicesSheet(RemovedHeadphones removedHeadphones, RestoreHeadphone restoreHeadphone,
                           QObject* parent = nullptr);

    QVariantList rows() const;
    int sheetHeight() const { return removedDevicesSheetHeight(rows_.size()); }
    bool restoreError() const { return restoreError_; }
    QVariantMap texts() const;
    // The icon name of the empty state's symbol.
    QString emptySymbol() const;

    Q_INVOKABLE void reload();
    // A failure keeps the sheet open and shows the alert; a success changes the list through reload.
    Q_INVOKABLE void restore(const QString& key);
    Q_INVOKABLE void acknowledgeRestoreError();
    Q_INVOKABLE void retranslate() { emit textsChanged(); }

signals:
    void rowsChanged();
    void restoreErrorChanged();
    void textsChanged();

private:
    RemovedHeadphones removedHeadphones_;
    RestoreHeadphone restoreHeadphone_;
    std::vector<RemovedDeviceRow> rows_;
    bool restoreError_ = false;
};

}  // namespace hushtally
