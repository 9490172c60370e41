import QtQuick
import QtQuick.Layouts

// Today's listening: the small size the figure, the headphone and the hours; the medium size adds
// the longest wearing and the average level beside a panel of the 24 hours.
Item {
    id: today
    property var view
    readonly property var content: view.content
    readonly property bool small: view.family === "small"

    ColumnLayout {
        visible: today.small
        anchors.fill: parent
        anchors.margins: 16
        spacing: 6

        SectionHeader { view: today.view; title: today.content.title; Layout.fillWidth: true }
        DurationValue {
            visible: today.content.hasDay
            view: today.view; parts: today.content.duration; size: 32
            Layout.fillWidth: true
        }
        WidgetText {
            visible: today.content.hasDay
            view: today.view
            text: today.content.caption
            pixels: 9; minimumScale: 0.75
            font.weight: Font.Medium
            color: today.view.colors.secondaryText
            Layout.fillWidth: true
        }
        Item { Layout.fillHeight: true }
        WidgetText {
            visible: !today.content.hasDay
            view: today.view
            text: today.content.emptyTitle
            pixels: 12; maximumLineCount: 2
            font.weight: Font.DemiBold
            color: today.view.colors.text
            Layout.fillWidth: true
        }
        WidgetText {
            visible: !today.content.hasDay
            view: today.view
            text: today.content.emptyDetail
            pixels: 9
            font.weight: Font.Medium
            color: today.view.colors.secondaryText
            Layout.fillWidth: true
        }
        Item { visible: !today.content.hasDay; Layout.fillHeight: true }
        HourlyBars {
            view: today.view
            bars: today.content.bars
            chartHeight: today.content.hasDay ? 26 : 20
            Layout.fillWidth: true
        }
    }

    RowLayout {
        visible: !today.small
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        ColumnLayout {
            Layout.preferredWidth: 132
            Layout.maximumWidth: 132
            Layout.fillHeight: true
            spacing: 7

            SectionHeader { view: today.view; title: today.content.title; Layout.fillWidth: true }
            DurationValue { view: today.view; parts: today.content.duration; size: 36; Layout.fillWidth: true }
            WidgetText {
                view: today.view
                text: today.content.caption
                pixels: 9.5; minimumScale: 0.7
                font.weight: Font.Medium
                color: today.view.colors.secondaryText
                Layout.fillWidth: true
            }
            RowLayout {
                spacing: 6
                Layout.fillWidth: true
                MetricPill { view: today.view; title: today.content.longestTitle; value: today.content.longest; Layout.fillWidth: true; Layout.preferredWidth: 1 }
                MetricPill { view: today.view; title: today.content.levelTitle; value: today.content.level; Layout.fillWidth: true; Layout.preferredWidth: 1 }
            }
            Item { Layout.fillHeight: true }
        }

        GlassPanel {
            view: today.view
            Layout.fillWidth: true
            Layout.fillHeight: true

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 10
                spacing: 7
                WidgetText {
                    view: today.view
                    text: today.content.chartTitle
                    pixels: 9
                    font.weight: Font.Medium
                    color: today.view.colors.secondaryText
                    Layout.fillWidth: true
                }
                HourlyBars {
                    view: today.view
                    bars: today.content.bars
                    chartHeight: 66
                    showAxis: today.content.hasDay
                    Layout.fillWidth: true
                }
                Item { Layout.fillHeight: true }
            }
        }
    }
}
