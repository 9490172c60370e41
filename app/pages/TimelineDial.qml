import QtQuick
import Hushtally.Kit
import Hushtally.Pages

// The 24-hour dial: a faint ring with one arc per listening stretch (midnight at the top, clockwise),
// the hour marks around it and the day's total in the middle.
Item {
    id: dial

    required property ListeningTimelineModel model
    property color labelColor: Theme.slate
    property color figureColor: Theme.ice

    implicitWidth: 169
    implicitHeight: 160

    DialRing {
        id: ring
        objectName: "timeline-ring"
        // A 108-point circle whose stroke reaches 3 points beyond it on each side: the item keeps it all.
        width: 2 * (radius + 3); height: width
        anchors.centerIn: parent
        Accessible.ignored: true
        radius: 54
        strokeWidth: 6
        trackColor: Qt.rgba(dial.model.trackColor.r, dial.model.trackColor.g, dial.model.trackColor.b, 0.16)
        arcs: dial.model.arcs
    }

    Repeater {
        model: dial.model.hourMarks
        Item {
            required property var modelData
            x: dial.width / 2 + modelData.x
            y: dial.height / 2 + modelData.y
            Accessible.ignored: true
            Text {
                visible: modelData.label !== ""
                anchors.centerIn: parent
                text: modelData.label
                textFormat: Text.PlainText
                color: dial.labelColor
                font.family: Theme.figureFamily
                font.pointSize: Theme.pointSize(Theme.pixelSize("caption") - 1)
            }
            Rectangle {
                visible: modelData.label === ""
                x: -0.5; y: -2
                width: 1; height: 4; radius: 0.5
                color: Qt.rgba(Theme.slate.r, Theme.slate.g, Theme.slate.b, 0.4)
                rotation: modelData.angle
            }
        }
    }

    DurationFigure {
        objectName: "timeline-total"
        x: (dial.width - implicitWidth * scale) / 2
        y: (dial.height + implicitHeight) / 2 - implicitHeight
        seconds: dial.model.duration
        size: 21
        compactSpacing: true
        maximumWidth: 99
        color: dial.figureColor
    }
}
