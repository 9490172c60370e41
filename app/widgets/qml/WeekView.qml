import QtQuick
import QtQuick.Layouts

// The last seven days: the small size the total, the bars and the daily average; the medium size
// four figures beside a panel of the seven bars.
Item {
    id: week
    property var view
    readonly property var content: view.content
    readonly property bool small: view.family === "small"

    ColumnLayout {
        visible: week.small
        anchors.fill: parent
        anchors.margins: 16
        spacing: 7

        SectionHeader { view: week.view; title: week.content.title; Layout.fillWidth: true }
        DurationValue {
            visible: week.content.hasData
            view: week.view; parts: week.content.total; size: 28
            Layout.fillWidth: true
        }
        WeekBars {
            visible: week.content.hasData
            view: week.view
            columns: week.content.columns
            chartHeight: 34
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
        }
        RowLayout {
            visible: week.content.hasData
            spacing: 4
            WidgetText {
                view: week.view
                text: week.content.averageTitle
                pixels: 8
                font.weight: Font.Medium
                color: week.view.colors.secondaryText
            }
            WidgetText {
                view: week.view; figures: true
                text: week.content.average
                pixels: 9
                font.weight: Font.DemiBold
                color: week.view.colors.mist
            }
        }
        Item { visible: !week.content.hasData; Layout.fillHeight: true }
        WidgetText {
            visible: !week.content.hasData
            view: week.view
            text: week.content.emptyTitle
            pixels: 12
            font.weight: Font.DemiBold
            color: week.view.colors.text
            Layout.fillWidth: true
        }
        WidgetText {
            visible: !week.content.hasData
            view: week.view
            text: week.content.emptyDetail
            pixels: 9; maximumLineCount: 2
            font.weight: Font.Medium
            color: week.view.colors.secondaryText
            Layout.fillWidth: true
        }
        Item { visible: !week.content.hasData; Layout.fillHeight: true }
        BarRow {
            visible: !week.content.hasData
            bars: week.content.emptyBars
            chartHeight: 34
            Layout.fillWidth: true
            Layout.preferredHeight: 34
        }
    }

    RowLayout {
        visible: !week.small
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        ColumnLayout {
            Layout.preferredWidth: 142
            Layout.maximumWidth: 142
            Layout.fillHeight: true
            spacing: 5

            SectionHeader { view: week.view; title: week.content.title; Layout.fillWidth: true }
            DurationValue {
                visible: week.content.hasData
                view: week.view; parts: week.content.total; size: 28
                Layout.fillWidth: true
            }
            GridLayout {
                visible: week.content.hasData
                columns: 2
                columnSpacing: 6
                rowSpacing: 6
                Layout.fillWidth: true
                Repeater {
                    model: week.content.pills
                    MetricPill {
                        required property var modelData
                        view: week.view
                        title: modelData.title
                        value: modelData.value
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.minimumWidth: 10
                    }
                }
            }
            Item { Layout.fillHeight: true }
            WidgetText {
                visible: !week.content.hasData
                view: week.view
                text: week.content.emptyTitle
                pixels: 13
                font.weight: Font.DemiBold
                color: week.view.colors.text
                Layout.fillWidth: true
            }
            WidgetText {
                visible: !week.content.hasData
                view: week.view
                text: week.content.emptyDetail
                pixels: 9
                font.weight: Font.Medium
                color: week.view.colors.secondaryText
                Layout.fillWidth: true
            }
            Item { visible: !week.content.hasData; Layout.fillHeight: true }
        }

        GlassPanel {
            view: week.view
            showsStroke: false
            Layout.fillWidth: true
            Layout.fillHeight: true

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 10
                spacing: 7
                WidgetText {
                    view: week.view
                    text: week.content.chartTitle
                    pixels: 9
                    font.weight: Font.Medium
                    color: week.view.colors.secondaryText
                    Layout.fillWidth: true
                }
                WeekBars {
                    visible: week.content.hasData
                    view: week.view
                    columns: week.content.columns
                    chartHeight: 70
                    Layout.fillWidth: true
                    Layout.preferredHeight: implicitHeight
                }
                BarRow {
                    visible: !week.content.hasData
                    bars: week.content.emptyBars
                    chartHeight: 70
                    Layout.fillWidth: true
                    Layout.preferredHeight: 70
                }
                Item { Layout.fillHeight: true }
            }
        }
    }
}
