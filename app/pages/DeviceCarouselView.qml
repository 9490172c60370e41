import QtQuick
import QtQuick.Controls
import Hushtally.Kit
import Hushtally.Pages

// The headphone carousel: a stack of cards that glides and wraps round, the controls row under it, and
// wheel and trackpad stepping anywhere over it. The model decides every figure; this view animates
// the track position and asks the model where each card stands at that position.
Item {
    id: view

    required property DeviceCarousel carousel
    property bool compact: false
    // The track position drawn now: the model's position, or on the way to it.
    property real position: 0

    Accessible.role: Accessible.Grouping
    Accessible.name: carousel.accessibleLabel

    Binding { target: view.carousel; property: "reduceMotion"; value: KitSettings.reduceMotion }

    Component.onCompleted: view.position = view.carousel.position

    NumberAnimation {
        id: glide
        target: view
        property: "position"
        duration: 240
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.77, 0, 0.175, 1, 1, 1]
    }
    Connections {
        target: view.carousel
        function onTrackMoved(animated) {
            glide.stop()
            if (animated) {
                glide.from = view.position
                glide.to = view.carousel.position
                glide.start()
            } else {
                view.position = view.carousel.position
            }
        }
    }

    // Behind the track and the controls, so scrolling anywhere over the carousel steps it.
    DeviceCarouselScrollInput {
        objectName: "device-carousel-scroll"
        anchors.fill: parent
        visible: view.carousel.hasControls
        Accessible.ignored: true
        onStepped: (direction) => view.carousel.step(direction, true)
    }

    Item {
        id: track
        objectName: "device-carousel-track"
        width: view.width
        height: Math.max(0, view.height - (controls.visible ? controls.height + 2 : 0))
        clip: true

        readonly property var geometry: view.carousel.layout(width, height, view.compact)

        Repeater {
            model: view.carousel.cards
            delegate: Loader {
                id: slot
                required property var modelData
                required property int index
                readonly property var place: view.carousel.placement(index, view.position, track.width, track.height, view.compact)
                active: place.present
                z: active ? place.z : 0
                x: (track.width - track.geometry.cardWidth) / 2
                y: (track.height - track.geometry.cardHeight) / 2
                width: track.geometry.cardWidth
                height: track.geometry.cardHeight
                sourceComponent: DeviceCarouselCard {
                    objectName: slot.modelData.objectName
                    card: slot.modelData
                    carousel: view.carousel
                    selected: slot.index === view.carousel.selectedIndex
                    interactive: slot.place.interactive
                    durationIcon: view.carousel.durationIcon
                    opacity: slot.place.opacity
                    transform: [
                        Scale {
                            origin.x: slot.width / 2; origin.y: slot.height / 2
                            xScale: slot.place.scale; yScale: slot.place.scale
                        },
                        Rotation {
                            origin.x: slot.width / 2; origin.y: slot.height / 2
                            angle: slot.place.rotation
                        },
                        Translate { x: slot.place.x; y: slot.place.y }
                    ]
                    onClicked: view.carousel.select(slot.index, true)
                }
            }
        }
    }

    // The ring that shows where the keyboard is: the arrow keys step the carousel while the controls
    // row has the focus.
    FocusRing {
        target: controls
        anchors.fill: controls
        radius: 8
    }

    Row {
        id: controls
        objectName: "device-carousel-controls"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        visible: view.carousel.hasControls
        spacing: 12
        leftPadding: 6
        rightPadding: 6
        activeFocusOnTab: true
        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Up || event.key === Qt.Key_Down)
                event.accepted = view.carousel.handleKeyPress(event.key)
            else
                event.accepted = false
        }

        DeviceCarouselButton {
            objectName: "device-carousel-previous"
            title: view.carousel.previousTitle
            iconName: view.carousel.previousIcon
            enabled: view.carousel.previousEnabled
            onClicked: view.carousel.step(-1, true)
        }
        Text {
            objectName: "device-carousel-counter"
            anchors.verticalCenter: parent.verticalCenter
            text: view.carousel.counterText
            textFormat: Text.PlainText
            color: Theme.secondaryLabel
            font.pointSize: Theme.pointSize(Theme.pixelSize("caption"))
            Accessible.role: Accessible.StaticText
            Accessible.name: view.carousel.counterAccessibleText
        }
        DeviceCarouselButton {
            objectName: "device-carousel-next"
            title: view.carousel.nextTitle
            iconName: view.carousel.nextIcon
            enabled: view.carousel.nextEnabled
            onClicked: view.carousel.step(1, true)
        }
    }
}
