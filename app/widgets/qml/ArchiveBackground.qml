import QtQuick
import Hushtally.Widgets

// The archive's backdrop, the same in every appearance: its picture filling the widget, else a dark
// gradient with a glow in the headphone's colour from the top-trailing corner.
Item {
    id: background
    property var view
    readonly property var content: view.content

    PicturePainter {
        anchors.fill: parent
        visible: background.content.hasBackground === true
        aspectFill: true
        view: background.view; key: "background"
    }
    DiagonalGradient {
        anchors.fill: parent
        visible: background.content.hasBackground !== true
        from: background.content.gradientTop
        to: background.content.gradientBottom
    }
    RadialGlow {
        anchors.fill: parent
        visible: background.content.hasBackground !== true
        color: background.content.accentGlow
        center: Qt.point(1, 0)
        startRadius: 0; endRadius: 320
    }
}
