import QtQuick
import QtQuick.Controls
import Hushtally.Kit
import QtQuick.Shapes

// The program's pop-up menu button: the chosen option on a rounded, lightly filled face with the
// up-and-down chevrons at its trailing end.
ComboBox {
    id: control

    // The label's colour: the kit's pale text unless a row asks for another (a destructive action).
    property color textColor: Theme.frost

    // At least as wide as a row asks, and wide enough for its longest option in any language.
    property real minimumWidth: 0

    implicitHeight: 26
    implicitWidth: Math.max(minimumWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitContentWidthPolicy: ComboBox.WidestText
    leftPadding: 10
    rightPadding: 26

    contentItem: Text {
        text: control.displayText
        textFormat: Text.PlainText
        font: control.font
        color: control.textColor
        opacity: control.enabled ? 1 : 0.4
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    indicator: Shape {
        x: control.width - width - 9
        y: (control.height - height) / 2
        width: 8
        height: 12
        opacity: control.enabled ? 0.8 : 0.3
        ShapePath {
            strokeColor: control.textColor
            strokeWidth: 1.6
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            startX: 0.5; startY: 4.5
            PathLine { x: 4; y: 1 }
            PathLine { x: 7.5; y: 4.5 }
            PathMove { x: 0.5; y: 7.5 }
            PathLine { x: 4; y: 11 }
            PathLine { x: 7.5; y: 7.5 }
        }
    }
    background: Rectangle {
        implicitWidth: 120
        implicitHeight: 26
        radius: 6
        color: Qt.rgba(1, 1, 1, control.down ? 0.22 : control.hovered ? 0.15 : 0.10)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.08)
    }

    FocusRing {}
}
