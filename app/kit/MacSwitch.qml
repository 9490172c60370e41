import QtQuick
import QtQuick.Controls

// The program's switch: a rounded track with a round knob, the accent colour (the palette's
// highlight) when on, a dim track when off. No label of its own: the row it sits in has one.
Switch {
    id: control

    implicitWidth: 38
    implicitHeight: 22
    padding: 0
    spacing: 0
    text: ""

    indicator: Rectangle {
        objectName: "switchTrack"
        implicitWidth: 38
        implicitHeight: 22
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: height / 2
        color: control.checked ? control.palette.highlight : Qt.rgba(1, 1, 1, 0.16)
        opacity: control.enabled ? 1 : 0.45

        Rectangle {
            objectName: "switchKnob"
            width: parent.height - 4
            height: width
            radius: width / 2
            x: control.checked ? parent.width - width - 2 : 2
            y: 2
            color: "#ffffff"
            Behavior on x {
                enabled: !control.pressed
                NumberAnimation { duration: 120; easing.type: Easing.OutCubic }
            }
        }
        FocusRing {
            target: control
            radius: parent.radius
        }
    }
    contentItem: Item {}
    background: Item {}
}
