/*
 * Presents the pairing with an iPhone by asking the store on each read and passing the store's
 * `changed` on as its own. Actions go straight to the store, which reports their outcome through
 * that signal. The only state kept here is whether the question before clearing is open:
 * `askToClear` opens it, and `clearLocalCopy` and `dismissClear` close it.
 */
#include "shell/settings/MacPhoneHistorySettings.h"

#include "platform/L10n.h"
#include "shell/settings/PhoneHistorySource.h"
#include "shell/settings/SystemDateFormat.h"

#include <QClipboard>
#include <QGuiApplication>

namespace hushtally {

// The store is kept by reference and must outlive this object.
MacPhoneHistorySettings::MacPhoneHistorySettings(PhoneHistorySource& store, QObject* parent)
    : QObject(parent), store_(store) {
    connect(&store_, &PhoneHistorySource::changed, this, &MacPhoneHistorySettings::changed);
}

bool MacPhoneHistorySettings::hasPairingCode() const { return store_.pairingCode().has_value(); }

bool MacPhoneHistorySettings::isPaired() const { return store_.pairedPhone().has_value(); }

QString MacPhoneHistorySettings::pairedPhoneName() const {
    const auto phone = store_.pairedPhone();
    return phone ? QString::fromStdString(phone->name) : QString();
}

QString MacPhoneHistorySettings::lastSync() const {
    const auto phone = store_.pairedPhone();
    return phone ? systemAbbreviatedDateTime(phone->syncedAt) : QString();
}

QString MacPhoneHistorySettings::statusLabel() const {
    return store_.status().value_or(L10n::string("等待 iPhone 发送"));
}

// Together with `failure` this gives a status one place: with a pairing code it belongs to the
// status row, without one to `failure`.
bool MacPhoneHistorySettings::statusWarns() const { return hasPairingCode() && store_.statusIsFailure(); }

QString MacPhoneHistorySettings::failure() const {
    return hasPairingCode() ? QString() : store_.status().value_or(QString());
}

bool MacPhoneHistorySettings::showsHistoryRow() const { return store_.hasSnapshot(); }

QVariantMap MacPhoneHistorySettings::texts() const {
    return {
        {"pairedDevice", L10n::string("已配对设备")},
        {"copyCode", L10n::string("复制配对码")},
        {"unpair", L10n::string("取消配对")},
        {"instruction", L10n::string("在同一局域网的 iPhone 上打开 Hushtally 设置，轻点「与 Mac 同步历史」并粘贴配对码。")},
        {"localSync", L10n::string("局域网同步")},
        {"pair", L10n::string("与 iPhone 配对")},
        {"lastSync", L10n::string("上次同步")},
        {"history", L10n::string("历史记录")},
        {"clear", L10n::string("清除本机副本")},
        {"clearTitle", L10n::string("清除 Mac 上的 iPhone 历史副本？")},
        {"cancel", L10n::string("取消")},
    };
}

void MacPhoneHistorySettings::appeared() { store_.readCodeAgainAfterFailure(); }

void MacPhoneHistorySettings::pair() { store_.ensurePairingCode(); }

void MacPhoneHistorySettings::copyPairingCode() {
    const auto code = store_.pairingCode();
    // Leaves before the clipboard is cleared, so without a code the user's clipboard content
    // stays.
    if (!code) return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(QString::fromStdString(*code));
}

void MacPhoneHistorySettings::unpair() { store_.unpair(); }

void MacPhoneHistorySettings::askToClear() {
    confirmsClear_ = true;
    emit confirmsClearChanged();
}

void MacPhoneHistorySettings::clearLocalCopy() {
    store_.clearLocalCopy();
    dismissClear();
}

void MacPhoneHistorySettings::dismissClear() {
    // A second call is silent, for instance when the view dismisses the question after
    // `clearLocalCopy` has already closed it.
    if (!confirmsClear_) return;
    confirmsClear_ = false;
    emit confirmsClearChanged();
}

void MacPhoneHistorySettings::retranslate() {
    emit textsChanged();
    // The waiting text and the date are made when read, so they need this signal too, though the
    // store has not changed.
    emit changed();
}

}  // namespace hushtally
