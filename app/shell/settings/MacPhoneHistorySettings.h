#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

namespace hushtally {

class PhoneHistorySource;

// The pairing card. The pairing code never becomes a property: "复制配对码" puts it on the clipboard
// from here, so no view ever holds it.
class MacPhoneHistorySettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasPairingCode READ hasPairingCode NOTIFY changed)
    Q_PROPERTY(bool isPaired READ isPaired NOTIFY changed)
    Q_PROPERTY(QString pairedPhoneName READ pairedPhoneName NOTIFY changed)
    Q_PROPERTY(QString lastSync READ lastSync NOTIFY changed)
    Q_PROPERTY(QString statusLabel READ statusLabel NOTIFY changed)
    Q_PROPERTY(bool statusWarns READ statusWarns NOTIFY changed)
    Q_PROPERTY(QString failure READ failure NOTIFY changed)
    Q_PROPERTY(bool showsInstruction READ showsInstruction NOTIFY changed)
    Q_PROPERTY(bool showsHistoryRow READ showsHistoryRow NOTIFY changed)
    Q_PROPERTY(bool confirmsClear READ confirmsClear NOTIFY confirmsClearChanged)
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY textsChanged)

public:
    explicit MacPhoneHistorySettings(PhoneHistorySource& store, QObject* parent = nullptr);

    bool hasPairingCode() const;
    bool isPaired() const;
    QString pairedPhoneName() const;
    QString lastSync() const;
    // The store's status, else "等待 iPhone 发送".
    QString statusLabel() const;
    // Whether the status row tells a failure (no network receiver, a receipt that failed): drawn in
    // the warning colour, as the failure under "与 iPhone 配对" is.
    bool statusWarns() const;
    // The store's status while there is no code (then only a failure sets one: a keyring that could
    // not be read, or that refused to keep the new code), shown under "与 iPhone 配对"; empty
    // otherwise. With a code the status has its own row.
    QString failure() const;
    bool showsInstruction() const { return hasPairingCode() && !isPaired(); }
    bool showsHistoryRow() const;
    bool confirmsClear() const { return confirmsClear_; }
    QVariantMap texts() const;

    // The card came into view: a keyring that could not be read may be unlocked by now.
    Q_INVOKABLE void appeared();
    Q_INVOKABLE void pair();
    // Clears the clipboard, then puts the code on it as plain text.
    Q_INVOKABLE void copyPairingCode();
    Q_INVOKABLE void unpair();
    Q_INVOKABLE void askToClear();
    Q_INVOKABLE void clearLocalCopy();
    Q_INVOKABLE void dismissClear();
    // Every text, the computed ones (rows, statuses, dates) included, is read again.
    Q_INVOKABLE void retranslate();

signals:
    void changed();
    void confirmsClearChanged();
    void textsChanged();

private:
    PhoneHistorySource& store_;
    bool confirmsClear_ = false;
};

}  // namespace hushtally
