import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// Secondary small text under a row.
Label {
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    font.pixelSize: 11
    opacity: 0.65
    Layout.fillWidth: true
}
