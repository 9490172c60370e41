import QtQuick
import QtQuick.Controls
import Hushtally.Kit
import Hushtally.Pages

// The sheet that names a playback device. Each opening builds the form anew from the name as it
// stands; a failed save keeps the sheet and its text and shows the alert.
Popup {
    id: sheet

    required property DevicesView devices

    objectName: "playbackDeviceNameSheet"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 390
    padding: 22
    modal: true
    Overlay.modal: ModalDimmer {}
    // The keys stay in the sheet, also when its alert closes.
    focus: true
    closePolicy: Popup.NoAutoClose
    visible: devices.isEditingName
    background: Rectangle { radius: 12; color: "#1f2228"; border.color: Qt.rgba(1, 1, 1, 0.08) }

    contentItem: Loader {
        active: sheet.devices.isEditingName
        sourceComponent: Column {
            id: form
            spacing: 16
            width: sheet.availableWidth

            function commit() {
                if (!sheet.devices.commitPlaybackName(field.text)) failure.open()
            }

            Text {
                text: L10n.string("重命名播放设备")
                textFormat: Text.PlainText
                color: "white"
                font.pointSize: Theme.pointSize(17)
                font.weight: Font.Bold
            }
            TextField {
                id: field
                objectName: "playbackDeviceNameField"
                width: parent.width
                text: sheet.devices.editInitialText
                placeholderText: sheet.devices.editDefaultName
                focus: true
                Accessible.name: L10n.string("显示名称")
                Component.onCompleted: forceActiveFocus()
                // Return while an input method composes finishes the composition, not the sheet.
                Keys.onReturnPressed: (event) => {
                    if (inputMethodComposing) { event.accepted = false; return }
                    form.commit()
                }
                Keys.onEnterPressed: (event) => {
                    if (inputMethodComposing) { event.accepted = false; return }
                    form.commit()
                }
                Keys.onEscapePressed: sheet.devices.closeNameEditor()
                FocusRing { radius: 3 }
            }
            Item {
                width: parent.width
                height: saveButton.implicitHeight
                MacButton {
                    objectName: "playbackDeviceRestore"
                    visible: sheet.devices.editHadCustomName
                    text: L10n.string("恢复默认名称")
                    onClicked: if (!sheet.devices.restoreDefaultPlaybackName()) failure.open()
                }
                Row {
                    anchors.right: parent.right
                    spacing: 8
                    MacButton {
                        objectName: "playbackDeviceCancel"
                        text: L10n.string("取消")
                        onClicked: sheet.devices.closeNameEditor()
                    }
                    MacButton {
                        id: saveButton
                        objectName: "playbackDeviceSave"
                        text: L10n.string("保存")
                        highlighted: true
                        onClicked: form.commit()
                    }
                }
            }
            Alert {
                id: failure
                objectName: "playbackDeviceNameAlert"
                title: L10n.string("无法保存播放设备名称")
                AlertButton { objectName: "playbackDeviceNameAlertOK"; text: L10n.string("好"); isDefault: true }
            }
        }
    }
}
