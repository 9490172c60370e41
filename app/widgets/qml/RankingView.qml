import QtQuick
import QtQuick.Layouts
import Hushtally.Widgets

// Today's listening beside the three most used headphones of the last seven days, each with its
// artwork or the headphones symbol, its time and a bar against the leader's.
Item {
    id: ranking
    property var view
    readonly property var content: view.content

    RowLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        ColumnLayout {
            spacing: 0
            Layout.preferredWidth: 132
            Layout.maximumWidth: 132
            Layout.fillHeight: true
            Layout.alignment: Qt.AlignTop

            DurationValue { view: ranking.view; parts: ranking.content.duration; size: 32; Layout.fillWidth: true }
            WidgetText {
                view: ranking.view
                text: ranking.content.headline
                pixels: 8.5; minimumScale: 0.7
                font.weight: Font.Medium
                color: ranking.view.colors.secondaryText
                Layout.topMargin: 4
                Layout.fillWidth: true
            }
            Item { Layout.fillHeight: true; Layout.minimumHeight: 8 }
            HourlyBars {
                view: ranking.view
                bars: ranking.content.bars
                chartHeight: 48
                showAxis: true
                Layout.fillWidth: true
            }
        }

        Rectangle {
            color: ranking.view.colors.hairline
            Layout.preferredWidth: 1
            Layout.fillHeight: true
            Layout.topMargin: 12
            Layout.bottomMargin: 12
        }

        ColumnLayout {
            spacing: 8
            Layout.topMargin: 10
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.alignment: Qt.AlignTop

            WidgetText {
                view: ranking.view
                text: ranking.content.title
                pixels: 9
                font.weight: Font.Medium
                color: ranking.view.colors.secondaryText
                Layout.fillWidth: true
            }
            ColumnLayout {
                visible: ranking.content.rows.length > 0
                spacing: 0
                Layout.fillWidth: true
                Repeater {
                    model: ranking.content.rows
                    RowLayout {
                        id: row
                        required property var modelData
                        spacing: 6
                        Layout.fillWidth: true
                        Layout.preferredHeight: 34

                        WidgetText {
                            view: ranking.view
                            text: row.modelData.index
                            pixels: 7.4
                            font.weight: Font.Medium
                            color: ranking.content.rankColor
                            Layout.preferredWidth: 7
                        }
                        Item {
                            Layout.preferredWidth: 22
                            Layout.preferredHeight: 22
                            WidgetPicture {
                                visible: row.modelData.hasArtwork
                                anchors.fill: parent
                                anchors.margins: 1.5
                                view: ranking.view
                                index: row.modelData.artwork
                            }
                            Image {
                                visible: !row.modelData.hasArtwork
                                anchors.centerIn: parent
                                width: 12; height: 12
                                sourceSize: Qt.size(24, 24)
                                source: "image://widgetsymbol/" + ranking.content.symbol + "?color="
                                        + ranking.content.symbolColor.toString().slice(1)
                            }
                        }
                        ColumnLayout {
                            spacing: 4
                            Layout.fillWidth: true
                            RowLayout {
                                spacing: 4
                                Layout.fillWidth: true
                                WidgetText {
                                    view: ranking.view
                                    text: row.modelData.name
                                    pixels: 9; minimumScale: 0.72
                                    font.weight: Font.Medium
                                    color: ranking.view.colors.text
                                    Layout.fillWidth: true
                                    Layout.minimumWidth: 0
                                }
                                WidgetText {
                                    view: ranking.view
                                    figures: true
                                    text: row.modelData.duration
                                    pixels: 8.2
                                    font.weight: Font.DemiBold
                                    color: ranking.view.colors.mist
                                }
                            }
                            RankingBarPainter {
                                Layout.fillWidth: true
                                Layout.preferredHeight: 3.5
                                week: row.modelData.week
                                peak: row.modelData.peak
                                track: ranking.content.track
                                fillStart: row.modelData.barStart
                                fillEnd: row.modelData.barEnd
                            }
                        }
                    }
                }
            }
            ColumnLayout {
                visible: ranking.content.rows.length === 0
                spacing: 3
                Layout.fillWidth: true
                WidgetText {
                    view: ranking.view
                    text: ranking.content.emptyTitle
                    pixels: 9.5
                    font.weight: Font.DemiBold
                    color: ranking.view.colors.text
                    Layout.fillWidth: true
                }
                WidgetText {
                    view: ranking.view
                    text: ranking.content.emptyDetail
                    pixels: 8.5
                    font.weight: Font.Medium
                    color: ranking.view.colors.secondaryText
                    Layout.fillWidth: true
                }
            }
            Item { Layout.fillHeight: true }
        }
    }
}
