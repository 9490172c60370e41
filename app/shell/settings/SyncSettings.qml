import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Hushtally.Kit

// The iCloud card's content over MacHeadphoneSyncSettings.
ColumnLayout {
    id: card
    property QtObject settings

    Layout.fillWidth: true
    spacing: 12

    SettingsToggle {
        objectName: "cloudSyncToggle"
        title: card.settings.texts.syncToCloud
        checked: card.settings.enabled
        onToggledTo: on => card.settings.setEnabled(on)
    }
    Caption {
        objectName: "cloudSyncError"
        warns: true
        visible: text !== ""
        text: card.settings.settingErrors.enabled || ""
    }
    MacDivider { Layout.fillWidth: true; visible: card.settings.enabled }
    SettingsRow {
        visible: card.settings.enabled && card.settings.showsAccountRow
        title: card.settings.texts.account
        Image {
            visible: card.settings.avatarSource !== ""
            source: card.settings.avatarSource
            Layout.preferredWidth: 28
            Layout.preferredHeight: 28
            fillMode: Image.PreserveAspectCrop
            Accessible.name: card.settings.texts.avatar
        }
        Label {
            visible: card.settings.profileName !== ""
            text: card.settings.profileName
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
    RowLayout {
        visible: card.settings.enabled
        Layout.fillWidth: true
        spacing: 8
        ProgressSpinner {
            visible: card.settings.statusKind === "syncing"
            Layout.preferredWidth: 16
            Layout.preferredHeight: 16
        }
        Label {
            objectName: "cloudSyncStatus"
            text: card.settings.statusText
            textFormat: Text.PlainText
            // One line, as in every settings row: a wrapping label leaves the button beside it out
            // of place once the row is laid out at its final width.
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        MacButton {
            objectName: "cloudSyncNow"
            text: card.settings.texts.syncNow
            enabled: !card.settings.syncing
            onClicked: card.settings.syncNow()
        }
    }
    Caption {
        visible: card.settings.enabled && card.settings.showsMatching && card.settings.showsNoCloudHeadphonesNote
        text: card.settings.texts.noCloudHeadphones
    }
    Repeater {
        model: card.settings.enabled && card.settings.showsMatching ? card.settings.matchRows : []
        delegate: SettingsRow {
            required property var modelData
            title: modelData.title
            MacComboBox {
                Layout.maximumWidth: 220
                model: modelData.options
                currentIndex: 0
                Accessible.name: modelData.title
                onActivated: index => {
                    card.settings.chooseMatch(modelData.id, index)
                    currentIndex = 0
                }
            }
        }
    }
}
