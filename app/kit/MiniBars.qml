import QtQuick
import Hushtally.Kit

// A sparkline of small bars standing on one line; the last bar strong.
Row {
    id: bars

    property var values: []
    property color tint: "white"

    spacing: 3
    height: 21
    Accessible.ignored: true

    Repeater {
        model: CardBlocks.miniBars(bars.values)
        Rectangle {
            required property var modelData
            anchors.bottom: parent.bottom
            width: 4
            height: modelData.height
            radius: 1.5
            color: bars.tint
            opacity: modelData.opacity
        }
    }
}
