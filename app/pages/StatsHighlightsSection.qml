import QtQuick
import Hushtally.Kit
import Hushtally.Pages

// The personal records over the whole history: four tiles and the headphone worn the longest.
Column {
    id: section

    required property StatsView stats
    readonly property color primaryColor: section.MacData.hasTextColor ? section.MacData.resolvedTextColor : "white"
    readonly property color secondaryColor: section.MacData.hasTextColor ? section.MacData.resolvedTextColor : Theme.secondaryLabel

    objectName: "stats-highlights"
    spacing: 11

    Text {
        text: section.stats.texts.records
        textFormat: Text.PlainText
        color: section.primaryColor
        font.pointSize: Theme.pointSize(Theme.pixelSize("body") + 7)
        font.weight: Font.Bold
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    MacCardGrid {
        objectName: "stats-tiles"
        width: section.width
        columns: [4, 2, 1]
        Repeater {
            model: section.stats.highlightTiles
            MetricCard {
                required property var modelData
                title: modelData.title
                symbol: modelData.iconName
                isDuration: modelData.isDuration
                seconds: modelData.seconds
                value: modelData.value
                unit: modelData.unit
                detail: modelData.detail
                tint: modelData.tint
                bars: []
            }
        }
    }
    Item {
        objectName: "stats-most-worn"
        visible: section.stats.hasMostWorn
        width: section.width
        height: visible ? Math.max(42, names.implicitHeight) + 12 : 0
        Row {
            x: Theme.cardPadding
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            HeadphoneArtworkView {
                visible: section.stats.mostWornArtwork !== null
                anchors.verticalCenter: parent.verticalCenter
                width: 38; height: 42
                model: section.stats.mostWornArtwork
            }
            Column {
                id: names
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                Text {
                    text: section.stats.mostWornCaption
                    textFormat: Text.PlainText
                    color: section.secondaryColor
                    font.pointSize: Theme.pointSize(Theme.pixelSize("caption"))
                }
                Loader {
                    active: section.stats.mostWornHeadphoneName !== null
                    visible: active
                    width: 260
                    sourceComponent: MacHeadphoneName {
                        model: section.stats.mostWornHeadphoneName
                        tint: section.primaryColor
                    }
                }
                Text {
                    visible: section.stats.mostWornHeadphoneName === null
                    text: section.stats.mostWornName
                    textFormat: Text.PlainText
                    color: section.primaryColor
                    font.pointSize: Theme.pointSize(Theme.pixelSize("body"))
                    font.weight: Font.DemiBold
                }
            }
        }
        DurationFigure {
            anchors.right: parent.right
            anchors.rightMargin: Theme.cardPadding
            anchors.verticalCenter: parent.verticalCenter
            seconds: section.stats.mostWornSeconds
            size: 21
            color: section.primaryColor
        }
    }
}
