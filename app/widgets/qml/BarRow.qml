import QtQuick

// Bars of given heights standing on the bottom edge, each with its gradient from bottom to top.
Item {
    id: row
    property var bars: []
    property real spacing: 2
    property real radius: 1.5
    property real chartHeight: 24
    implicitHeight: chartHeight

    Repeater {
        model: row.bars
        Rectangle {
            required property var modelData
            required property int index
            readonly property real slot: row.bars.length > 0 ? (row.width - row.spacing * (row.bars.length - 1)) / row.bars.length : 0
            x: index * (slot + row.spacing)
            width: Math.max(slot, 0)
            height: modelData.height
            y: row.chartHeight - height
            radius: Math.min(row.radius, width / 2)
            gradient: Gradient {
                GradientStop { position: 0; color: modelData.top }
                GradientStop { position: 1; color: modelData.bottom }
            }
        }
    }
}
