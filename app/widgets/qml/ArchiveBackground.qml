import QtQuick
import Hushtally.Widgets

// The archive's backdrop in the appearance's colours: a gradient with a glow in the headphone's colour
// from the top-trailing corner, and its picture filling the widget above them, so that where the
// picture is transparent the backdrop shows and not the desktop.
Item {
    id: background
    property var view
    readonly property var content: view.content

    DiagonalGradient {
        anchors.fill: parent
        from: background.content.gradientTop
        to: background.content.gradientBottom
    }
    RadialGlow {
        anchors.fill: parent
        color: background.content.accentGlow
        center: Qt.point(1, 0)
        startRadius: 0; endRadius: 320
    }
    PicturePainter {
        anchors.fill: parent
        visible: background.content.hasBackground === true
        aspectFill: true
        view: background.view; key: "background"
    }
}
