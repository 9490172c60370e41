import QtQuick
import Hushtally.Kit
import Hushtally.Pages

// One headphone's card in the carousel: the card surface in the headphone's colour, its picture
// rising above the top edge, and the name with the period's listening time at the lower left. The
// whole rounded card is the button.
Item {
    id: card

    required property var card
    required property DeviceCarousel carousel
    property bool selected: false
    // A faint card at the edge of the stack is drawn but neither clickable nor accessible.
    property bool interactive: true
    property string durationIcon
    signal clicked()

    readonly property real artworkSide: Math.max(0, Math.min(height - 14, 0.88 * width))

    enabled: interactive
    Accessible.role: Accessible.Button
    Accessible.name: card.card.name
    Accessible.description: card.card.durationLabel
    Accessible.selected: selected
    Accessible.ignored: !interactive
    Accessible.onPressAction: card.clicked()

    // A soft shadow under the card: stacked rounded layers stand in for a blur of radius 12.
    Repeater {
        model: 4
        Rectangle {
            required property int index
            readonly property real spread: 3 * (index + 1)
            x: -spread; y: 8 - spread
            width: card.width + 2 * spread
            height: card.height + 2 * spread
            radius: 24 + spread
            color: Qt.rgba(0, 0, 0, 0.34 / 4)
        }
    }

    CardSurface {
        objectName: "device-card-surface"
        anchors.fill: parent
        style: "headphone"
        tint: card.card.tint
        selected: card.selected
    }

    HeadphoneArtworkView {
        objectName: "device-card-artwork"
        anchors.horizontalCenter: parent.horizontalCenter
        y: -0.19 * card.height
        width: card.artworkSide
        height: card.artworkSide
        model: card.card.artwork
    }

    Column {
        objectName: "device-card-caption"
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.margins: 15
        width: parent.width - 30
        spacing: 5

        Loader {
            width: Math.min(implicitWidth, parent.width)
            active: card.card.nameModel !== null
            visible: active
            sourceComponent: MacHeadphoneName {
                model: card.card.nameModel
                tint: "white"
            }
        }
        Text {
            visible: card.card.nameModel === null
            width: Math.min(implicitWidth, parent.width)
            text: card.card.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: "white"
            style: Text.Raised
            styleColor: Qt.rgba(0, 0, 0, 0.8)
            font.pointSize: Theme.pointSize(Theme.pixelSize("body"))
            font.weight: Font.DemiBold
        }
        Row {
            spacing: 4
            opacity: 0.85
            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                size: 11
                iconName: card.durationIcon
                tint: "white"
            }
            Text {
                objectName: "device-card-duration"
                text: card.card.durationLabel
                textFormat: Text.PlainText
                maximumLineCount: 1
                color: "white"
                style: Text.Raised
                styleColor: Qt.rgba(0, 0, 0, 0.8)
                font.pointSize: Theme.pointSize(Theme.pixelSize("caption"))
            }
        }
    }

    // The rounded card is the hit area; the picture above it takes no clicks.
    TapHandler {
        onTapped: (eventPoint) => {
            if (card.carousel.cardContains(eventPoint.position.x, eventPoint.position.y, card.width, card.height)) card.clicked()
        }
    }
}
