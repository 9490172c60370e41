import QtQuick
import QtQuick.Layouts
import Hushtally.Widgets

// The 24 hours of the archive's day on a glass panel.
GlassPanel {
    id: panel
    property real chartHeight: 74
    property real bottomInset: 10
    implicitHeight: column.implicitHeight + 10 + bottomInset

    ColumnLayout {
        id: column
        x: 10; y: 10
        width: panel.width - 20
        spacing: 7
        WidgetText {
            view: panel.view
            text: panel.view.content.panelTitle
            pixels: 9
            font.weight: Font.Medium
            color: panel.view.content.panelTextColor
        }
        HourlyBars {
            view: panel.view
            // Asked again whenever the view changes (a new entry, the other appearance).
            bars: { panel.view.content; return panel.view.archiveBars(panel.chartHeight); }
            chartHeight: panel.chartHeight
            showAxis: true
            axisColor: panel.view.content.panelTextColor
            Layout.fillWidth: true
        }
    }
}
