import QtQuick
import Hushtally.Kit

// A duration as large figures with small units: hours and minutes, or minutes alone.
Row {
    id: figure

    property real seconds: 0
    property real size: 24
    property bool compactSpacing: false
    property color color: "white"
    // Wider figures shrink to fit, down to 72 % of their size.
    property real maximumWidth: Infinity

    spacing: compactSpacing ? 1.5 : 0.13 * size
    transformOrigin: Item.BottomLeft
    scale: CardBlocks.figureScale(implicitWidth, maximumWidth)
    Accessible.name: CardBlocks.duration(seconds)

    Repeater {
        model: CardBlocks.durationGroups(figure.seconds)
        Row {
            required property var modelData
            spacing: figure.compactSpacing ? 1 : 3
            Text {
                id: number
                text: modelData.number
                textFormat: Text.PlainText
                color: figure.color
                font.family: Theme.figureFamily
                font.pointSize: Theme.pointSize(figure.size)
                font.weight: Font.DemiBold
            }
            Text {
                anchors.baseline: number.baseline
                text: modelData.unit
                textFormat: Text.PlainText
                color: figure.color
                font.pointSize: Theme.pointSize(0.46 * figure.size)
                font.weight: Font.Medium
            }
        }
    }
}
