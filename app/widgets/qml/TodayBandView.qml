import QtQuick
import Hushtally.Widgets

// Today's headphones as a band of tilted pictures: a 170-point canvas scaled about its centre to the
// widget's shorter side.
Item {
    id: band
    property var view
    readonly property var content: view.content
    readonly property var placement: view.scaledCanvas(170, 170, width, height)

    Item {
        id: canvas
        width: 170; height: 170
        x: band.placement.x; y: band.placement.y
        scale: band.placement.scale
        transformOrigin: Item.TopLeft
        clip: true
        Accessible.role: Accessible.StaticText
        Accessible.name: band.content.accessibility

        WidgetText {
            x: 14; y: 12; width: 142; height: 36
            view: band.view
            text: band.content.title
            pixels: 16; maximumLineCount: 2; minimumScale: 0.62
            lineHeight: 0.92
            verticalAlignment: Text.AlignTop
            font.weight: Font.Black
            color: band.content.titleColor
        }

        Row {
            x: 14; y: 50.5; width: 142
            spacing: 4
            WidgetText {
                id: rangeText
                visible: band.content.hasRange
                view: band.view
                text: band.content.rangeLabel
                pixels: 8.5; font.weight: Font.DemiBold
                color: band.view.colors.secondaryText
            }
            WidgetText {
                visible: band.content.hasRange
                view: band.view
                anchors.baseline: rangeText.baseline
                text: "·"
                pixels: 8; font.weight: Font.Medium
                color: band.view.colors.trailingText
            }
            WidgetText {
                visible: band.content.hasCaption
                view: band.view
                text: band.content.caption
                pixels: 8.5; font.weight: Font.Medium; minimumScale: 0.8
                color: band.view.colors.trailingText
            }
            WidgetText {
                id: levelTitle
                visible: !band.content.hasCaption && band.content.showsLevel
                view: band.view
                text: band.content.levelTitle
                pixels: 8; font.weight: Font.Medium; font.letterSpacing: 0.3
                color: band.view.colors.secondaryText
            }
            WidgetText {
                visible: levelTitle.visible
                view: band.view; figures: true
                anchors.baseline: levelTitle.baseline
                text: band.content.levelFigure
                pixels: 10; font.weight: Font.DemiBold
                color: band.content.hasLevel ? band.view.colors.mist : band.view.colors.secondaryText
            }
            WidgetText {
                visible: levelTitle.visible && band.content.hasLevel
                view: band.view
                anchors.baseline: levelTitle.baseline
                text: "dB"
                pixels: 7; font.weight: Font.DemiBold
                color: band.view.colors.secondaryText
            }
        }

        BandPainter {
            visible: band.content.hasDevices
            x: 0; y: 66; width: 170; height: 65
            view: band.view
            symbolColor: band.content.ice
            shadowColor: band.content.shadow
        }

        Row {
            id: duration
            x: 14; y: 128.5
            spacing: 3
            scale: Math.max(0.7, Math.min(1, 142 / Math.max(implicitWidth, 1)))
            transformOrigin: Item.BottomLeft
            Repeater {
                id: parts
                model: band.content.duration
                WidgetText {
                    required property var modelData
                    required property int index
                    view: band.view; figures: modelData.number
                    anchors.baseline: index > 0 ? parts.itemAt(0)?.baseline : undefined
                    text: modelData.text
                    pixels: modelData.number || index === 0 ? 31 : 13
                    font.weight: modelData.number || index === 0 ? Font.Black : Font.DemiBold
                    font.letterSpacing: -0.9
                    color: modelData.number ? band.view.colors.text : band.view.colors.secondaryText
                }
            }
        }
    }
}
