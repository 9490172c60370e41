import QtQuick
import QtQuick.Shapes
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

    Item {
        id: ring
        objectName: "timeline-ring"
        // A 108-point circle whose stroke reaches 3 points beyond it on each side: the layer keeps it all.
        readonly property real radius: 54
        readonly property real centre: radius + 3
        width: 2 * centre; height: 2 * centre
        anchors.centerIn: parent
        Accessible.ignored: true
        layer.enabled: true
        layer.samples: 4

        Shape {
            anchors.fill: parent
            ShapePath {
                strokeColor: Qt.rgba(dial.model.trackColor.r, dial.model.trackColor.g, dial.model.trackColor.b, 0.16)
                strokeWidth: 6
                fillColor: "transparent"
                capStyle: ShapePath.FlatCap
                PathAngleArc {
                    centerX: ring.centre; centerY: ring.centre
                    radiusX: ring.radius; radiusY: ring.radius
                    startAngle: 0; sweepAngle: 360
                }
            }
        }
        Repeater {
            model: dial.model.arcs
            Shape {
                required property var modelData
                anchors.fill: parent
                ShapePath {
                    strokeColor: modelData.color
                    strokeWidth: 6
                    fillColor: "transparent"
                    capStyle: ShapePath.RoundCap
                    PathAngleArc {
                        centerX: ring.centre; centerY: ring.centre
                        radiusX: ring.radius; radiusY: ring.radius
                        startAngle: -90 + modelData.from * 360
                        sweepAngle: (modelData.to - modelData.from) * 360
                    }
                }
            }
        }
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
