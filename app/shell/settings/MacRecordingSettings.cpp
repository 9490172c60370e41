/*
 * Joins the recorder, the login item and the record of refused changes into one card. Setters pass
 * the wish on, note whether it was refused, and then signal so that the view reads the real value
 * back. Refusals the recorder reports later, by signal, end in the same `setRefused` as those it
 * returns at once.
 */
#include "shell/settings/MacRecordingSettings.h"

#include "monitoring/MacOutputDevice.h"
#include "platform/L10n.h"
#include "shell/settings/LoginItemService.h"
#include "shell/settings/RecordingSource.h"

namespace hushtally {

// Both services are kept by reference and must outlive this object.
MacRecordingSettings::MacRecordingSettings(RecordingSource& recorder, LoginItemService& loginItem, QObject* parent)
    : QObject(parent), recorder_(recorder), loginItem_(loginItem), loginStatus_(loginItem.status()) {
    connect(&recorder_, &RecordingSource::changed, this, &MacRecordingSettings::recorderChanged);
    // These two only raise a refusal; it is taken down by the next setter call that succeeds.
    connect(&recorder_, &RecordingSource::enabledNotStored, this, [this] { setRefused("recording", true); });
    connect(&recorder_, &RecordingSource::excludedIDsNotStored, this, [this] { setRefused("devices", true); });
}

bool MacRecordingSettings::isEnabled() const { return recorder_.isEnabled(); }

QString MacRecordingSettings::statusText() const { return recorder_.statusText(); }

// With output B and known devices A, B and C, of which C is removed, the result is B, A.
std::vector<MacOutputDevice> MacRecordingSettings::listedDevices() const {
    std::vector<MacOutputDevice> listed;
    const auto output = recorder_.output();
    if (output && !recorder_.isRemoved(*output)) listed.push_back(*output);
    for (const auto& device : recorder_.devices()) {
        // Compared by id, and also when the output was left out above as removed, so it cannot
        // come back through the list.
        if (output && device.id == output->id) continue;
        if (recorder_.isRemoved(device)) continue;
        listed.push_back(device);
    }
    return listed;
}

QVariantList MacRecordingSettings::deviceRows() const {
    QVariantList rows;
    for (const auto& device : listedDevices()) {
        rows.append(QVariantMap{
            {"id", QString::fromStdString(device.id)},
            {"title", L10n::format("记录 %@", device.name)},
            {"recorded", recorder_.recordsDevice(device)},
        });
    }
    return rows;
}

// An item waiting for approval counts as on: the switch stays on while `showsApprovalRow` tells
// what is still needed.
bool MacRecordingSettings::launchesAtLogin() const {
    return loginStatus_ == LoginItem::Status::enabled || loginStatus_ == LoginItem::Status::requiresApproval;
}

QVariantMap MacRecordingSettings::texts() const {
    return {
        {"record", L10n::string("记录 Mac 耳机输出")},
        {"description1", L10n::string("蓝牙和有线耳机默认开启记录。Mac 通过耳机播放音频时自动计时，关闭窗口后继续记录。")},
        {"description2", L10n::string("Mac 和 iPhone 的记录方式不同，同一副耳机可能显示为两张卡片。可在 iPhone 的「设备 → 排序与合并」中合并这两张卡片。")},
        {"login", L10n::string("登录时启动 Hushtally")},
        {"approval", L10n::string("登录项需要批准")},
        {"openLoginItems", L10n::string("打开登录项设置")},
    };
}

void MacRecordingSettings::setEnabled(bool on) {
    setRefused("recording", !recorder_.setEnabled(on));
    // The switch shows the recorder's value again, whether or not it took the new one.
    emit recorderChanged();
}

// The id is looked up among the listed devices. One that has lost its row meanwhile changes
// neither the recorder nor the refusal, but the rows are still read again.
void MacRecordingSettings::setRecordsDevice(const QString& deviceID, bool recorded) {
    for (const auto& device : listedDevices()) {
        if (device.id == deviceID.toStdString()) {
            setRefused("devices", !recorder_.setRecordsDevice(recorded, device));
            break;
        }
    }
    emit recorderChanged();
}

void MacRecordingSettings::setRefused(std::string_view row, bool refused) {
    // Signals only when `set` answers true, so the callers need not compare old and new.
    if (refused_.set(row, refused)) emit errorsChanged();
}

void MacRecordingSettings::setLaunchesAtLogin(bool on) {
    if (loginItem_.setRegistered(on)) {
        loginError_.reset();
    } else {
        loginError_ = L10n::string("无法更改登录项设置");
    }
    // Read back after success and failure alike and not derived from `on`, because a registration
    // can still end in `requiresApproval`.
    loginStatus_ = loginItem_.status();
    emit loginChanged();
}

void MacRecordingSettings::openLoginItemSettings() { loginItem_.openLoginItemSettings(); }

void MacRecordingSettings::retranslate() {
    emit textsChanged();
    emit errorsChanged();
    emit recorderChanged();
    emit loginChanged();
}

}  // namespace hushtally
