import QtQuick
import QtQuick.Controls
import Hushtally.Kit

// The program's bordered push button: a rounded, lightly filled face that brightens under the
// pointer and when pressed; the accent colour (the palette's highlight) when highlighted.
Button {
    id: control

    // The label's colour: the kit's pale text unless a row asks for another (a destructive action).
    property color textColor: Theme.frost

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 12
    rightPadding: 12
    topPadding: 4
    bottomPadding: 4

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: control.textColor
        opacity: control.enabled ? 1 : 0.4
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        objectName: "buttonFace"
        implicitWidth: 56
        implicitHeight: 26
        radius: 6
        color: control.highlighted ? (control.down ? Qt.darker(control.palette.highlight, 1.2) : control.palette.highlight)
                                   : Qt.rgba(1, 1, 1, control.down ? 0.22 : control.hovered ? 0.15 : 0.10)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.08)
        opacity: control.enabled ? 1 : 0.6
    }

    FocusRing {}
}
