import QtQuick
import QtQuick.Layouts
import Hushtally.Widgets

// The month at a glance: the total and the month's name, the weekday row, and one cell per day with
// its time, tint, today's outline and the day's stickers. Every text, colour and image comes from
// the model.
Item {
    id: month
    property var view
    readonly property var content: view.content
    readonly property real sticker: content.stickerSize

    MonthGridPainter { anchors.fill: parent; lineColor: month.content.gridLine }

    FontMetrics { id: largeFigures; font.family: month.view.figureFamily(); font.pointSize: month.view.pt(25.2); font.weight: Font.ExtraBold }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16.2
        spacing: 0

        RowLayout {
            spacing: 10.8
            Layout.fillWidth: true
            Item {
                Layout.preferredWidth: runs.implicitWidth
                Layout.preferredHeight: largeFigures.height
                Layout.minimumWidth: 0
                Row {
                    id: runs
                    Repeater {
                        model: month.content.total
                        WidgetText {
                            required property var modelData
                            view: month.view
                            figures: true
                            text: modelData.text
                            pixels: modelData.font === "large" ? 25.2 : modelData.font === "middle" ? 11.088 : 7.056
                            font.weight: modelData.font === "large" ? Font.ExtraBold : modelData.font === "middle" ? Font.DemiBold : Font.Normal
                            font.letterSpacing: -0.756
                            color: month.content.ice
                            y: largeFigures.ascent - baselineOffset
                        }
                    }
                }
            }
            Item { Layout.fillWidth: true; Layout.minimumWidth: 10.8 }
            WidgetText {
                view: month.view
                text: month.content.title
                pixels: 14.4; minimumScale: 0.8
                font.weight: Font.DemiBold
                color: month.view.colors.text
                Layout.alignment: Qt.AlignBaseline
            }
        }

        RowLayout {
            spacing: 3.6
            Layout.fillWidth: true
            Layout.topMargin: 10.8
            Repeater {
                model: month.content.weekdays
                WidgetText {
                    required property string modelData
                    view: month.view
                    text: modelData
                    pixels: 9
                    horizontalAlignment: Text.AlignHCenter
                    color: month.view.colors.secondaryText
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                }
            }
        }

        ColumnLayout {
            spacing: 3.6
            Layout.topMargin: 7.2
            Layout.fillWidth: true
            Layout.fillHeight: true
            Repeater {
                model: month.content.rows
                RowLayout {
                    id: weekRow
                    required property var modelData
                    spacing: 3.6
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredHeight: 1
                    Repeater {
                        model: weekRow.modelData
                        Item {
                            id: cell
                            required property var modelData
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            Layout.preferredWidth: 1

                            Rectangle {
                                visible: !cell.modelData.blank
                                anchors.fill: parent
                                radius: 9.9
                                color: cell.modelData.fill
                            }
                            Column {
                                visible: !cell.modelData.blank
                                anchors.horizontalCenter: parent.horizontalCenter
                                anchors.bottom: parent.bottom
                                anchors.bottomMargin: 1.35
                                width: parent.width
                                spacing: 2.7
                                WidgetText {
                                    width: parent.width
                                    view: month.view
                                    text: cell.modelData.number
                                    pixels: 12.6; minimumScale: 0.7
                                    font.weight: Font.Medium
                                    horizontalAlignment: Text.AlignHCenter
                                    color: cell.modelData.numberColor
                                }
                                WidgetText {
                                    width: parent.width
                                    view: month.view
                                    figures: true
                                    text: cell.modelData.label
                                    pixels: 8.1; minimumScale: 0.7
                                    font.weight: Font.Medium
                                    horizontalAlignment: Text.AlignHCenter
                                    color: cell.modelData.labelColor
                                }
                            }
                            Row {
                                visible: !cell.modelData.blank
                                anchors.top: parent.top
                                anchors.right: parent.right
                                anchors.topMargin: month.sticker * 0.05
                                anchors.rightMargin: month.sticker * 0.05
                                spacing: -0.06 * month.sticker
                                WidgetPicture {
                                    visible: cell.modelData.hasSticker
                                    width: month.sticker; height: month.sticker
                                    view: month.view
                                    index: cell.modelData.sticker
                                    rotation: -11.25
                                    antialiasing: true
                                }
                                WidgetPicture {
                                    visible: cell.modelData.hasMood
                                    width: month.sticker; height: month.sticker
                                    view: month.view
                                    index: cell.modelData.mood
                                    rotation: 9
                                    antialiasing: true
                                }
                            }
                            Rectangle {
                                visible: cell.modelData.outline > 0
                                anchors.fill: parent
                                radius: 9.9
                                color: "transparent"
                                border.width: cell.modelData.outline
                                border.color: month.content.todayOutline
                            }
                        }
                    }
                }
            }
        }
    }
}
