import QtQuick
import Hushtally.Kit
import Hushtally.Pages

// Where the headphone carousel stands, at the size it takes. Until the carousel is in place, the
// headphones are listed by name here and a click selects one through the page (which writes the
// window's selection).
Item {
    id: slot

    required property DevicesView devices
    property bool compact: false

    objectName: "devices-carousel-slot"

    Column {
        width: parent.width
        spacing: 6
        Repeater {
            model: slot.devices.carouselHeadphones
            Rectangle {
                required property var modelData
                readonly property bool selected: modelData.id === slot.devices.shownID
                width: parent.width
                height: 34
                radius: 8
                color: selected ? Qt.rgba(modelData.accent.r, modelData.accent.g, modelData.accent.b, 0.28)
                                : Qt.rgba(1, 1, 1, 0.06)
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    x: 12
                    width: parent.width - 24
                    text: modelData.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.frost
                    font.pointSize: Theme.pointSize(Theme.pixelSize("body"))
                }
                TapHandler { onTapped: slot.devices.select(modelData.id) }
            }
        }
    }
}
