import QtQuick
import QtQuick.Controls

// The program's slider: a thin rounded track, filled in the accent colour (the palette's highlight)
// up to a round white knob.
Slider {
    id: control

    implicitWidth: 180
    implicitHeight: 22
    padding: 0

    background: Rectangle {
        x: control.leftPadding + control.handle.width / 2
        y: control.topPadding + (control.availableHeight - height) / 2
        width: control.availableWidth - control.handle.width
        height: 4
        radius: 2
        color: Qt.rgba(1, 1, 1, 0.16)
        opacity: control.enabled ? 1 : 0.45

        Rectangle {
            objectName: "sliderFill"
            width: control.visualPosition * parent.width
            height: parent.height
            radius: 2
            color: control.palette.highlight
        }
    }
    handle: Rectangle {
        objectName: "sliderKnob"
        x: control.leftPadding + control.visualPosition * (control.availableWidth - width)
        y: control.topPadding + (control.availableHeight - height) / 2
        width: 18
        height: 18
        radius: 9
        color: control.pressed ? "#e6e6e6" : "#ffffff"

        FocusRing {
            target: control
            radius: 9
        }
    }
}
