import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Hushtally.Kit

// The iPhone card's content over MacPhoneHistorySettings. The pairing code never reaches this file.
ColumnLayout {
    id: card
    required property QtObject settings

    Layout.fillWidth: true
    spacing: 8

    // Made anew with each window, and shown again with each visit of the settings.
    Component.onCompleted: if (visible) card.settings.appeared()
    onVisibleChanged: if (visible) card.settings.appeared()

    SettingsRow {
        visible: card.settings.isPaired
        title: card.settings.texts.pairedDevice
        Label { text: card.settings.pairedPhoneName; textFormat: Text.PlainText; elide: Text.ElideRight }
    }
    SettingsRow {
        visible: card.settings.hasPairingCode
        objectName: "pairingStatus"
        title: card.settings.statusLabel
        secondary: true
        warns: card.settings.statusWarns
        MacButton {
            objectName: "copyPairingCode"
            text: card.settings.texts.copyCode
            onClicked: card.settings.copyPairingCode()
        }
        MacButton {
            text: card.settings.texts.unpair
            onClicked: card.settings.unpair()
        }
    }
    Caption {
        visible: card.settings.showsInstruction
        text: card.settings.texts.instruction
    }
    SettingsRow {
        visible: !card.settings.hasPairingCode
        title: card.settings.texts.localSync
        MacButton {
            objectName: "pairWithPhone"
            text: card.settings.texts.pair
            onClicked: card.settings.pair()
        }
    }
    Caption {
        objectName: "pairingFailure"
        visible: text !== ""
        text: card.settings.failure
        warns: true
    }
    SettingsRow {
        visible: card.settings.isPaired
        title: card.settings.texts.lastSync
        Label { text: card.settings.lastSync; textFormat: Text.PlainText }
    }
    SettingsRow {
        visible: card.settings.showsHistoryRow
        title: card.settings.texts.history
        MacButton {
            objectName: "clearLocalCopy"
            text: card.settings.texts.clear
            textColor: Theme.warning
            onClicked: card.settings.askToClear()
        }
    }

    // The safe answer is the default one: Return keeps the history.
    Alert {
        objectName: "clearHistoryAlert"
        title: card.settings.texts.clearTitle
        shown: card.settings.confirmsClear
        onClosed: card.settings.dismissClear()
        AlertButton {
            text: card.settings.texts.clear
            destructive: true
            onClicked: card.settings.clearLocalCopy()
        }
        AlertButton { text: card.settings.texts.cancel; isDefault: true }
    }
}
