import QtQuick
import QtQuick.Controls
import Hushtally.Kit

// The program's alert over whatever the window shows: its title said whole in every language (it
// wraps), an optional message, and its buttons (AlertButton) in a row at the trailing edge. Opened
// and closed by `shown`, or by open() and close(); a button closes it after its own action, Escape
// closes it as a cancel would. Its default button (the one marked so, else the last) has the keys as
// it opens, so Return and Space act at once; Return acts on whichever button has them.
Popup {
    id: alert

    property bool shown: false
    property string title
    property string message
    default property alias buttons: buttonRow.data

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 340
    padding: 20
    modal: true
    Overlay.modal: ModalDimmer {}
    focus: true
    closePolicy: Popup.CloseOnEscape
    onShownChanged: shown ? open() : close()
    Component.onCompleted: {
        for (let index = 0; index < buttonRow.children.length; ++index) buttonRow.children[index].clicked.connect(alert.close)
        if (shown) open()
    }
    onOpened: {
        const button = defaultButton()
        if (button) button.forceActiveFocus(Qt.PopupFocusReason)
    }

    function defaultButton() {
        const buttons = buttonRow.children
        for (let index = 0; index < buttons.length; ++index) {
            if (buttons[index].isDefault) return buttons[index]
        }
        return buttons.length > 0 ? buttons[buttons.length - 1] : null
    }
    function pressFocusedButton() {
        const buttons = buttonRow.children
        let button = defaultButton()
        for (let index = 0; index < buttons.length; ++index) {
            if (buttons[index].activeFocus) button = buttons[index]
        }
        if (button) button.clicked()
    }

    background: Rectangle {
        objectName: "alertFrame"
        radius: 12
        color: "#2a2d34"
        border.color: Qt.rgba(1, 1, 1, 0.1)
    }

    contentItem: Column {
        spacing: 14
        Accessible.role: Accessible.AlertMessage
        Accessible.name: alert.title
        Accessible.description: alert.message
        // Return is the alert's, before any shortcut of the window or of a sheet under it.
        Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_Return || event.key === Qt.Key_Enter
        Keys.onReturnPressed: alert.pressFocusedButton()
        Keys.onEnterPressed: alert.pressFocusedButton()

        Column {
            width: parent.width
            spacing: 6
            Text {
                objectName: "alertTitle"
                width: parent.width
                text: alert.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: "white"
                font.pointSize: Theme.pointSize(15)
                font.weight: Font.Bold
            }
            Text {
                objectName: "alertMessage"
                width: parent.width
                visible: text !== ""
                text: alert.message
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.frost
                font.pointSize: Theme.pointSize(Theme.pixelSize("body"))
            }
        }
        Row {
            id: buttonRow
            objectName: "alertButtons"
            x: parent.width - width
            spacing: 8
        }
    }
}
