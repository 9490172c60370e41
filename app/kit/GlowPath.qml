import QtQuick
import QtQuick.Shapes

// A radial glow filling a rounded rectangle of corner 24, fading from `color` to clear.
ShapePath {
    id: path

    property real width
    property real height
    property real centerX
    property real centerY
    property real reach
    property color color
    readonly property real corner: Math.min(24, width / 2, height / 2)

    strokeWidth: -1
    strokeColor: "transparent"
    fillGradient: RadialGradient {
        centerX: path.centerX; centerY: path.centerY; centerRadius: path.reach
        focalX: path.centerX; focalY: path.centerY
        GradientStop { position: 0; color: path.color }
        GradientStop { position: 1; color: "transparent" }
    }
    startX: corner; startY: 0
    PathLine { x: path.width - path.corner; y: 0 }
    PathArc { x: path.width; y: path.corner; radiusX: path.corner; radiusY: path.corner }
    PathLine { x: path.width; y: path.height - path.corner }
    PathArc { x: path.width - path.corner; y: path.height; radiusX: path.corner; radiusY: path.corner }
    PathLine { x: path.corner; y: path.height }
    PathArc { x: 0; y: path.height - path.corner; radiusX: path.corner; radiusY: path.corner }
    PathLine { x: 0; y: path.corner }
    PathArc { x: path.corner; y: 0; radiusX: path.corner; radiusY: path.corner }
}
