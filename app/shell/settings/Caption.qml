import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Hushtally.Kit

// Secondary small text under a row; in the warning colour, whole, where it says the row's change
// was refused.
Label {
    property bool warns: false

    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    font.pixelSize: 11
    color: warns ? Theme.warning : palette.windowText
    opacity: warns ? 1 : 0.65
    Layout.fillWidth: true
}
