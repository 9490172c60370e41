import QtQuick
import QtQuick.Shapes
import Hushtally.Kit

// The surface a card is drawn on; put the padded content inside it. Without a backdrop blur the glass
// is a translucent fill of the card colour; headphone cards glow from their lower edge.
Item {
    id: surface

    property alias style: layers.style
    property alias tint: layers.tint
    property alias selected: layers.selected
    property alias usesLiveBackdrop: layers.usesLiveBackdrop
    property alias glass: layers.glass
    property alias reduceTransparency: layers.reduceTransparency
    property alias increasedContrast: layers.increasedContrast
    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    CardSurfaceModel {
        id: layers
        glass: KitSettings.glass
        reduceTransparency: KitSettings.reduceTransparency
        increasedContrast: KitSettings.increasedContrast
    }

    Rectangle {
        anchors.fill: parent
        radius: layers.cornerRadius
        color: layers.materialFill
    }
    Rectangle {
        anchors.fill: parent
        radius: layers.cornerRadius
        color: layers.fill
    }
    Shape {
        id: glow
        anchors.fill: parent
        visible: layers.hasGlow
        layer.enabled: visible
        layer.samples: 4
        GlowPath {
            width: glow.width; height: glow.height
            centerX: glow.width * 0.68; centerY: glow.height * 1.08; reach: 205
            color: layers.glowTint
        }
        GlowPath {
            width: glow.width; height: glow.height
            centerX: glow.width * 0.62; centerY: glow.height * 1.17; reach: 80
            color: layers.glowHighlight
        }
    }
    Item {
        id: holder
        anchors.fill: parent
    }
    Rectangle {
        anchors.fill: parent
        visible: layers.hasBorder
        radius: layers.cornerRadius
        color: "transparent"
        border.width: 1
        border.color: layers.borderColor
    }
}
