import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Hushtally.Kit

// The removed-devices sheet over MacRemovedDevicesSheet: 460 points wide, its height from the model.
Popup {
    id: sheet
    required property QtObject sheetModel
    signal done()

    objectName: "removedDevicesSheet"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 460
    height: sheetModel.sheetHeight
    modal: true
    Overlay.modal: ModalDimmer {}
    // A popup hears Escape only while it has the focus; closing it hands the focus back to the page.
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    onOpened: sheetModel.reload()
    onClosed: done()
    background: Rectangle { color: "#23262c"; radius: 10; border.color: Qt.rgba(1, 1, 1, 0.1) }

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        Label {
            text: sheet.sheetModel.texts.title
            font.pixelSize: 17
            font.weight: Font.DemiBold
            Accessible.role: Accessible.Heading
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 20
        }
        ListView {
            id: list
            objectName: "removedDevicesList"
            visible: count > 0
            clip: true
            model: sheet.sheetModel.rows
            Layout.fillWidth: true
            Layout.fillHeight: true
            // The rows stand 16 in from the sheet's sides; the list takes 4 of them inside its clip,
            // where a focused button's ring is drawn.
            Layout.leftMargin: 16 - ringRoom
            Layout.rightMargin: 16 - ringRoom
            leftMargin: ringRoom
            rightMargin: ringRoom
            readonly property real ringRoom: 4
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            delegate: RowLayout {
                id: row
                required property var modelData
                required property int index
                readonly property Item restoreButton: restoreButton
                width: ListView.view.width - 2 * ListView.view.ringRoom
                height: 46
                spacing: 10
                SymbolIcon {
                    symbol: modelData.icon
                    tint: "#3d7bd9"
                    Layout.preferredWidth: 24
                }
                ColumnLayout {
                    spacing: 2
                    Layout.fillWidth: true
                    Label {
                        text: modelData.name
                        textFormat: Text.PlainText
                        font.weight: Font.Medium
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    Label {
                        visible: modelData.modelLine !== ""
                        text: modelData.modelLine
                        textFormat: Text.PlainText
                        font.pixelSize: 11
                        opacity: 0.65
                    }
                }
                MacButton {
                    id: restoreButton
                    objectName: "restoreRemovedDevice"
                    text: sheet.sheetModel.texts.restore
                    Accessible.name: modelData.restoreLabel
                    onClicked: sheet.restore(row.modelData.key, row.index, activeFocus)
                }
            }
        }
        // The empty state: the trash symbol over the text, centred in the space the list would take.
        Item {
            objectName: "removedDevicesEmpty"
            visible: sheet.sheetModel.rows.length === 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            Accessible.role: Accessible.StaticText
            Accessible.name: sheet.sheetModel.texts.empty

            ColumnLayout {
                anchors.centerIn: parent
                spacing: 8
                SymbolIcon {
                    objectName: "removedDevicesEmptySymbol"
                    symbol: sheet.sheetModel.emptySymbol
                    tint: "#9aa0a6"
                    size: 36
                    Layout.alignment: Qt.AlignHCenter
                }
                Label {
                    text: sheet.sheetModel.texts.empty
                    textFormat: Text.PlainText
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    opacity: 0.65
                    Layout.alignment: Qt.AlignHCenter
                    Accessible.ignored: true
                }
            }
        }
        MacDivider { Layout.fillWidth: true }
        MacButton {
            id: doneButton
            objectName: "removedDevicesDone"
            text: sheet.sheetModel.texts.done
            highlighted: true
            Layout.alignment: Qt.AlignRight
            Layout.rightMargin: 24
            Layout.bottomMargin: 16
            onClicked: sheet.close()
            Keys.onReturnPressed: sheet.close()
        }
    }

    // A restored row goes with its button: the keys it had go on to the sheet's next control, the
    // row that took its place or, after the last one, "完成".
    function restore(key, index, hadKeys) {
        sheetModel.restore(key)
        if (!hadKeys || sheetModel.restoreError) return
        list.forceLayout()
        const next = index < list.count ? list.itemAtIndex(index) : null
        const control = next ? next.restoreButton : doneButton
        control.forceActiveFocus(Qt.TabFocusReason)
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: sheet.opened
        onActivated: sheet.close()
    }

    Alert {
        objectName: "restoreErrorAlert"
        title: sheet.sheetModel.texts.restoreError
        shown: sheet.sheetModel.restoreError
        onClosed: sheet.sheetModel.acknowledgeRestoreError()
        AlertButton { text: sheet.sheetModel.texts.ok; isDefault: true }
    }
}
