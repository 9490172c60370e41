import QtQuick
import Hushtally.Kit
import Hushtally.Pages

// The day's listening by source: the dial and the panel of one row per source, side by side when
// both fit the card, else the dial above the panel.
CardSurface {
    id: card

    required property ListeningTimelineModel model
    readonly property color textColor: card.MacData.hasTextColor ? card.MacData.resolvedTextColor : Theme.slate
    readonly property real panelMinimumWidth: 300
    // The first layout that fits: the row's implicit width against the width given.
    readonly property bool sideBySide: dial.implicitWidth + 20 + panelMinimumWidth <= column.width

    objectName: "timeline-card"
    style: "panel"
    tint: Theme.ice
    implicitHeight: column.implicitHeight + 2 * Theme.cardPadding

    Column {
        id: column
        x: Theme.cardPadding; y: Theme.cardPadding
        width: card.width - 2 * Theme.cardPadding
        spacing: 12

        CardHeading { title: card.model.title; symbol: card.model.iconName; tint: Theme.ice; height: 17 }

        Item {
            width: parent.width
            height: card.sideBySide ? Math.max(dial.height, panel.height) : dial.height + 12 + panel.height

            TimelineDial {
                id: dial
                objectName: "timeline-dial"
                width: implicitWidth; height: implicitHeight
                x: card.sideBySide ? 0 : (parent.width - width) / 2
                y: card.sideBySide ? (parent.height - height) / 2 : 0
                model: card.model
                labelColor: card.textColor
                figureColor: card.MacData.hasTextColor ? card.MacData.resolvedTextColor : Theme.ice
            }

            Rectangle {
                id: panel
                objectName: "timeline-panel"
                x: card.sideBySide ? dial.width + 20 : 0
                y: card.sideBySide ? (parent.height - height) / 2 : dial.height + 12
                width: parent.width - x
                height: panelColumn.implicitHeight + 24
                radius: 15
                color: Qt.rgba(0, 0, 0, 0.21)

                Column {
                    id: panelColumn
                    x: 12; y: 12
                    width: panel.width - 24
                    spacing: 6
                    ChartView {
                        objectName: "timeline-chart"
                        width: parent.width
                        height: 102
                        model: card.model
                        tint: Theme.slate
                        Accessible.name: card.model.accessibilityLabel
                        // The bars are painted: one element per bar tells a screen reader what they show.
                        Repeater {
                            model: card.model.segmentDescriptions
                            Item {
                                required property var modelData
                                Accessible.role: Accessible.StaticText
                                Accessible.name: modelData.name
                                Accessible.description: modelData.value
                            }
                        }
                    }
                    Text {
                        objectName: "timeline-hint"
                        text: card.model.hint
                        textFormat: Text.PlainText
                        color: card.textColor
                        font.pointSize: Theme.pointSize(Theme.pixelSize("caption") - 1)
                    }
                }
            }
        }
    }
}
