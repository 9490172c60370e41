import QtQuick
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
    CardGlow {
        anchors.fill: parent
        visible: layers.hasGlow
        tint: layers.glowTint
        highlight: layers.glowHighlight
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
