import QtQuick
import Hushtally.Kit

// One source's time today: its colour dot, its name and its duration, read as one element.
Row {
    id: chip

    required property var chip
    property color textColor: Theme.slate

    spacing: 5
    Accessible.role: Accessible.StaticText
    Accessible.name: chip.chip.text

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: 6; height: 6; radius: 3
        color: chip.chip.color
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: chip.chip.text
        textFormat: Text.PlainText
        wrapMode: Text.NoWrap
        color: chip.textColor
        font.pointSize: Theme.pointSize(Theme.pixelSize("caption"))
    }
}
