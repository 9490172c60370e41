import QtQuick
import QtQuick.Layouts

ColumnLayout {
    id: chart
    property var view
    property var bars: []
    property real chartHeight: 26
    property bool showAxis: false
    property color axisColor: view.colors.axisText
    spacing: showAxis ? 10 : 5

    BarRow {
        Layout.fillWidth: true
        Layout.preferredHeight: chart.chartHeight
        bars: chart.bars
        chartHeight: chart.chartHeight
    }
    RowLayout {
        visible: chart.showAxis
        Layout.fillWidth: true
        Repeater {
            model: ["0", "6", "12", "18", "24"]
            RowLayout {
                required property string modelData
                required property int index
                Layout.fillWidth: index < 4
                WidgetText {
                    view: chart.view; figures: true
                    text: modelData
                    pixels: 7
                    font.weight: Font.Medium
                    color: chart.axisColor
                }
                Item { Layout.fillWidth: true; visible: index < 4 }
            }
        }
    }
}
