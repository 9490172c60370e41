import QtQuick
import Hushtally.Kit
import Hushtally.Pages

// The report on screen: its heading with the notice, the total with the comparison (or the pinned
// bucket's time), the bars and the daily averages.
CardSurface {
    id: card

    required property StatsView stats
    readonly property color figureColor: card.MacData.hasTextColor ? card.MacData.resolvedTextColor : Theme.ice
    readonly property color secondaryColor: card.MacData.hasTextColor ? card.MacData.resolvedTextColor : Theme.secondaryLabel
    readonly property color primaryColor: card.MacData.hasTextColor ? card.MacData.resolvedTextColor : "white"

    objectName: "stats-period-card"
    style: "panel"
    tint: Theme.ice
    implicitHeight: column.implicitHeight + 2 * Theme.cardPadding

    Column {
        id: column
        x: Theme.cardPadding; y: Theme.cardPadding
        width: card.width - 2 * Theme.cardPadding
        spacing: 10

        Item {
            width: parent.width
            height: 17
            CardHeading {
                id: heading
                anchors.verticalCenter: parent.verticalCenter
                title: card.stats.texts.cardTitle
                symbol: card.stats.texts.clockIcon
                tint: Theme.ice
                height: 17
            }
            Text {
                objectName: "stats-banner"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, Math.max(0, parent.width - heading.width - 8))
                visible: card.stats.banner !== ""
                text: card.stats.banner
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: card.secondaryColor
                font.pointSize: Theme.pointSize(Theme.pixelSize("caption"))
            }
        }

        Item {
            width: parent.width
            height: figure.height
            DurationFigure {
                id: figure
                objectName: "stats-duration"
                seconds: card.stats.total
                size: 39
                color: card.figureColor
                maximumWidth: parent.width - comparison.width - 8
            }
            Text {
                id: comparison
                objectName: "stats-comparison"
                anchors.right: parent.right
                // Near the figure's baseline: the figure's row has none of its own.
                anchors.bottom: figure.bottom
                anchors.bottomMargin: 7
                visible: card.stats.comparison !== ""
                text: card.stats.comparison
                textFormat: Text.PlainText
                color: card.figureColor
                font.pointSize: Theme.pointSize(Theme.pixelSize("caption"))
                font.weight: Font.Medium
            }
        }

        ChartView {
            id: bars
            objectName: "stats-bars"
            width: parent.width
            height: 126
            model: card.stats.bars
            tint: Theme.ice
            hasExternalPin: true
            externalPin: card.stats.pinnedDuration
            onPinEdited: pin => card.stats.pinnedDuration = pin
            Accessible.name: card.stats.bars.label
        }

        MacDivider { width: parent.width }

        Row {
            objectName: "stats-averages"
            width: parent.width
            spacing: 22
            Repeater {
                model: card.stats.averages
                Column {
                    required property var modelData
                    width: (column.width - 22) / 2
                    spacing: 4
                    Accessible.role: Accessible.StaticText
                    Accessible.name: modelData.title + " " + modelData.value
                    Text {
                        text: modelData.title
                        textFormat: Text.PlainText
                        color: card.secondaryColor
                        font.pointSize: Theme.pointSize(Theme.pixelSize("caption"))
                    }
                    Text {
                        text: modelData.value
                        textFormat: Text.PlainText
                        color: card.primaryColor
                        font.family: Theme.figureFamily
                        font.pointSize: Theme.pointSize(Theme.pixelSize("subheadline"))
                        font.weight: Font.DemiBold
                    }
                }
            }
        }
    }
}
