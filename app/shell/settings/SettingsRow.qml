import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Hushtally.Kit

// A labelled row: the label, a flexible space of at least 16 points, the row's content. A label that
// tells a failure is in the warning colour at full strength, as a warning caption is.
RowLayout {
    id: row

    property string title
    property bool secondary: false
    property bool warns: false
    default property alias content: trailing.data

    Layout.fillWidth: true
    Layout.minimumHeight: 26
    spacing: 0

    Label {
        text: row.title
        textFormat: Text.PlainText
        // One line: a label that may wrap makes the row's height depend on its width, which the row
        // layout settles late, leaving the trailing controls out of place when they grow.
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        color: row.warns ? Theme.warning : palette.windowText
        opacity: row.secondary && !row.warns ? 0.65 : 1
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignVCenter
    }
    Item { Layout.preferredWidth: 16 }
    RowLayout {
        id: trailing
        spacing: 8
        Layout.alignment: Qt.AlignVCenter
    }
}
