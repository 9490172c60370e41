import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Hushtally.Kit

// A labelled row with a switch. A tap asks the model and binds the switch to the model again, so a
// refused or ignored change shows the service's own state.
RowLayout {
    id: row

    property string title
    property bool checked
    property bool switchEnabled: true
    signal toggledTo(bool on)

    Layout.fillWidth: true
    Layout.minimumHeight: 26
    spacing: 0

    Label {
        text: row.title
        textFormat: Text.PlainText
        // Elided, not wrapped: a wrapping label in a row takes the height of its narrowest layout pass.
        elide: Text.ElideRight
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignVCenter
    }
    Item { Layout.preferredWidth: 16 }
    MacSwitch {
        id: control
        checked: row.checked
        enabled: row.switchEnabled
        Accessible.name: row.title
        onToggled: {
            row.toggledTo(checked)
            checked = Qt.binding(() => row.checked)
        }
    }
}
