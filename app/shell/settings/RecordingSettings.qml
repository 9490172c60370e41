import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Hushtally.Kit

// The recording card's content over MacRecordingSettings.
ColumnLayout {
    id: card
    required property QtObject settings

    Layout.fillWidth: true
    spacing: 8

    SettingsToggle {
        objectName: "recordingToggle"
        title: card.settings.texts.record
        checked: card.settings.isEnabled
        onToggledTo: on => card.settings.setEnabled(on)
    }
    Caption {
        objectName: "recordingError"
        warns: true
        visible: text !== ""
        text: card.settings.settingErrors.recording || ""
    }
    ColumnLayout {
        spacing: 5
        Layout.fillWidth: true
        Caption { text: card.settings.texts.description1 }
        Caption { text: card.settings.texts.description2 }
    }
    Label {
        objectName: "recordingStatus"
        text: card.settings.statusText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        opacity: 0.65
        Layout.fillWidth: true
    }
    Repeater {
        model: card.settings.deviceRows
        delegate: SettingsToggle {
            required property var modelData
            title: modelData.title
            checked: modelData.recorded
            onToggledTo: on => card.settings.setRecordsDevice(modelData.id, on)
        }
    }
    Caption {
        objectName: "recordedDevicesError"
        warns: true
        visible: text !== ""
        text: card.settings.settingErrors.devices || ""
    }
    MacDivider { Layout.fillWidth: true }
    SettingsToggle {
        objectName: "loginToggle"
        title: card.settings.texts.login
        checked: card.settings.launchesAtLogin
        onToggledTo: on => card.settings.setLaunchesAtLogin(on)
    }
    SettingsRow {
        visible: card.settings.showsApprovalRow
        title: card.settings.texts.approval
        MacButton {
            text: card.settings.texts.openLoginItems
            onClicked: card.settings.openLoginItemSettings()
        }
    }
    Caption {
        objectName: "loginError"
        warns: true
        visible: card.settings.loginError !== ""
        text: card.settings.loginError
    }
}
