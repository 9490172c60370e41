#pragma once

#include "kit/RefusedRows.h"
#include "platform/LoginItem.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace hushtally {

class LoginItemService;
class RecordingSource;
struct MacOutputDevice;

// The recording card: the main switch, the recorder's status line, one switch per known output (the
// current one first and once, removed ones none) and the login item. The recorder's state is read
// afresh each time; the login status only when the card is made and after each change of it. A
// switch whose change the settings did not store shows the stored value, and says so beside it
// ("recording" under the main switch, "devices" under the outputs' switches) until a change of it is
// stored.
class MacRecordingSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isEnabled READ isEnabled NOTIFY recorderChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY recorderChanged)
    Q_PROPERTY(QVariantList deviceRows READ deviceRows NOTIFY recorderChanged)
    Q_PROPERTY(bool launchesAtLogin READ launchesAtLogin NOTIFY loginChanged)
    Q_PROPERTY(bool showsApprovalRow READ showsApprovalRow NOTIFY loginChanged)
    Q_PROPERTY(QString loginError READ loginError NOTIFY loginChanged)
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY textsChanged)
    Q_PROPERTY(QVariantMap settingErrors READ settingErrors NOTIFY errorsChanged)

public:
    MacRecordingSettings(RecordingSource& recorder, LoginItemService& loginItem, QObject* parent = nullptr);

    bool isEnabled() const;
    QString statusText() const;
    // The devices that get a row, in order.
    std::vector<MacOutputDevice> listedDevices() const;
    QVariantList deviceRows() const;
    bool launchesAtLogin() const;
    bool showsApprovalRow() const { return loginStatus_ == LoginItem::Status::requiresApproval; }
    QString loginError() const { return loginError_.value_or(QString()); }
    QVariantMap texts() const;
    QVariantMap settingErrors() const { return refused_.texts(); }

    Q_INVOKABLE void setEnabled(bool on);
    Q_INVOKABLE void setRecordsDevice(const QString& deviceID, bool recorded);
    Q_INVOKABLE void setLaunchesAtLogin(bool on);
    Q_INVOKABLE void openLoginItemSettings();
    // Every text, the computed ones (rows, statuses, dates) included, is read again.
    Q_INVOKABLE void retranslate();

signals:
    void recorderChanged();
    void loginChanged();
    void textsChanged();
    void errorsChanged();

private:
    void setRefused(std::string_view row, bool refused);

    RecordingSource& recorder_;
    LoginItemService& loginItem_;
    LoginItem::Status loginStatus_;
    std::optional<QString> loginError_;
    RefusedRows refused_;
};

}  // namespace hushtally
