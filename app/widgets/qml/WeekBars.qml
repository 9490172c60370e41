import QtQuick

// One column a day: its bar over the narrow weekday name, today's in bold.
Item {
    id: chart
    property var view
    property var columns: []
    property real chartHeight: 34
    property bool showLabels: true
    readonly property real gap: showLabels ? 6 : 4
    implicitHeight: showLabels ? chartHeight + 12 : chartHeight

    Repeater {
        model: chart.columns
        Item {
            id: column
            required property var modelData
            required property int index
            readonly property real slot: (chart.width - chart.gap * (chart.columns.length - 1)) / chart.columns.length
            x: index * (slot + chart.gap)
            width: Math.max(slot, 0)
            height: chart.implicitHeight

            Rectangle {
                width: parent.width
                height: column.modelData.height
                y: chart.chartHeight - height
                radius: Math.min(3, width / 2)
                gradient: Gradient {
                    GradientStop { position: 0; color: column.modelData.top }
                    GradientStop { position: 1; color: column.modelData.bottom }
                }
            }
            WidgetText {
                visible: chart.showLabels
                y: chart.chartHeight + 2
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                view: chart.view
                text: column.modelData.label
                pixels: 7
                minimumScale: 0.7
                font.weight: column.modelData.isToday ? Font.Bold : Font.Medium
                color: column.modelData.labelColor
            }
        }
    }
}
