import QtQuick
import Hushtally.Widgets

// The archive card at its design size (170 × 170 compact, else 338 × 354): the tilted picture, the
// name, the range caption, the big figure and the stats line, placed at fixed offsets, all texts in the
// headphone's pastel tint.
Item {
    id: card
    property var view
    readonly property var content: view.content
    property bool compact: true
    property real summaryShift: 0
    property real artworkScale: 1
    property point artworkNudge: Qt.point(0, 0)
    property bool stackedStats: false
    readonly property real textLeft: stackedStats ? 10 : 22
    readonly property real figureSize: compact ? 42.7 : 76

    width: compact ? 170 : 338
    height: compact ? 170 : 354
    clip: true

    Item {
        x: (card.compact ? 94 : 168) + card.artworkNudge.x
        y: (card.compact ? 26 : 50) + card.artworkNudge.y
        width: (card.compact ? 64 : 170) * card.artworkScale
        height: (card.compact ? 70 : 188) * card.artworkScale
        rotation: 13

        PicturePainter {
            anchors.fill: parent
            visible: card.content.hasArtwork
            view: card.view; key: "artwork"
        }
        Image {
            visible: !card.content.hasArtwork
            anchors.centerIn: parent
            width: card.compact ? 34 : 92; height: width
            sourceSize: Qt.size(width * 2, height * 2)
            source: "image://widgetsymbol/" + card.content.symbol + "?color=" + card.content.symbolTint.toString().slice(1)
        }
    }

    WidgetText {
        x: card.compact ? 12 : card.textLeft
        y: card.compact ? 10 : 16
        width: card.compact ? 90 : 190
        view: card.view
        text: card.content.name
        pixels: card.compact ? 15.5 : 28
        maximumLineCount: 2
        minimumScale: card.compact ? 0.6 : 0.62
        lineHeight: 0.95
        font.weight: Font.Black
        color: card.content.tint
    }

    WidgetText {
        x: card.compact ? 12 : card.textLeft
        y: (card.compact ? 82 : 208) + card.summaryShift
        view: card.view
        text: card.content.rangeCaption
        pixels: card.compact ? 8 : 12.5
        font.weight: Font.Medium
        color: card.content.tint
    }

    Row {
        x: card.compact ? 12 : card.textLeft
        y: (card.compact ? 92 : 222) + card.summaryShift
        spacing: card.compact ? 3.2 : 6
        WidgetText {
            id: figure
            view: card.view; figures: true
            text: card.content.figure
            pixels: card.figureSize
            font.weight: Font.Black
            font.letterSpacing: -3 * card.figureSize / 89
            color: card.content.tint
        }
        Row {
            anchors.baseline: figure.baseline
            spacing: card.compact ? 1.6 : 3
            Repeater {
                model: card.content.units
                WidgetText {
                    required property string modelData
                    view: card.view
                    text: modelData
                    pixels: 13 * card.figureSize / 89
                    font.weight: Font.DemiBold
                    color: card.content.tint
                }
            }
        }
    }

    // The compact card's footer is as large as the regular card's on screen: at half that size its
    // characters ran together. Its two texts then no longer fit one line, so they are stacked as in the
    // tall layout, from the card's foot up to just below the big figure.
    Item {
        readonly property bool stacked: card.compact || card.stackedStats
        readonly property real statsSize: card.stackedStats ? 11.5 : 8.1
        id: stats
        x: card.compact ? 12 : card.textLeft
        y: (card.compact ? 165 - height : (card.stackedStats ? 307 : 326)) + card.summaryShift
        width: card.compact ? 146 : (card.stackedStats ? 318 : 294)
        height: stacked ? column.height : row.height

        Column {
            id: column
            visible: stats.stacked
            width: parent.width
            spacing: card.compact ? 1 : 4
            WidgetText { view: card.view; figures: true; text: card.content.dateSpan; pixels: stats.statsSize; minimumScale: 0.7; font.weight: Font.Medium; color: card.content.tint; width: parent.width }
            WidgetText { visible: card.content.hasWorn; view: card.view; text: card.content.worn; pixels: stats.statsSize; minimumScale: 0.7; font.weight: Font.Medium; color: card.content.tint; width: parent.width }
        }
        Item {
            id: row
            visible: !stats.stacked
            width: parent.width
            height: span.height
            WidgetText { id: span; view: card.view; figures: true; text: card.content.dateSpan; pixels: stats.statsSize; minimumScale: 0.7; font.weight: Font.Medium; color: card.content.tint }
            WidgetText {
                visible: card.content.hasWorn
                anchors.right: parent.right
                view: card.view
                text: card.content.worn
                pixels: stats.statsSize; minimumScale: 0.7
                font.weight: Font.Medium
                color: card.content.tint
            }
        }
    }
}
