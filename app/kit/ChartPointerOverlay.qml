import QtQuick
import QtQuick.Shapes
import Hushtally.Kit

// The hover-and-pin readout over a chart's plot item: a dashed guide, a marker and a box that follow
// the data point the chart matches. Lay it exactly over the plot item.
Item {
    id: overlay

    required property ChartPlot plot
    property QtObject chart: plot.model
    property color tint: "white"
    // Set to keep the pin with the caller (shared between charts); it then arrives in `externalPin`
    // and clicks ask for changes through `pinEdited`.
    property bool hasExternalPin: false
    property var externalPin: undefined
    signal pinEdited(var pin)

    readonly property alias pointer: pointer
    readonly property color secondaryColor: overlay.MacData.hasTextColor ? overlay.MacData.resolvedTextColor : Theme.secondaryLabel
    readonly property color primaryColor: overlay.MacData.hasTextColor ? overlay.MacData.resolvedTextColor : "white"

    ChartPointerModel {
        id: pointer
        chart: overlay.chart
        plot: overlay.plot
        hasExternalPin: overlay.hasExternalPin
        externalPin: overlay.externalPin
        onPinEdited: pin => overlay.pinEdited(pin)
    }

    Item {
        id: hitArea
        anchors.fill: parent
        visible: pointer.active
        Accessible.ignored: true
        HoverHandler {
            onPointChanged: if (hovered) pointer.hoverAt(point.position.x, point.position.y)
            onHoveredChanged: if (!hovered) pointer.hoverEnded()
        }
        TapHandler {
            onTapped: eventPoint => pointer.tapAt(eventPoint.position.x, eventPoint.position.y)
        }
    }

    Shape {
        objectName: "chart-guide"
        anchors.fill: parent
        visible: pointer.shown
        Accessible.ignored: true
        ShapePath {
            strokeColor: Qt.rgba(overlay.tint.r, overlay.tint.g, overlay.tint.b, 0.6)
            strokeWidth: 1
            fillColor: "transparent"
            strokeStyle: ShapePath.DashLine
            dashPattern: [3, 3]
            dashOffset: 0
            capStyle: ShapePath.FlatCap
            joinStyle: ShapePath.MiterJoin
            miterLimit: 10
            startX: pointer.guideX
            startY: pointer.plotRect.y
            PathLine { x: pointer.guideX; y: pointer.plotRect.y + pointer.plotRect.height }
        }
    }

    Rectangle {
        objectName: "chart-marker"
        visible: pointer.shown && pointer.hasMarker
        width: 7; height: 7; radius: 3.5
        x: pointer.guideX - 3.5
        y: pointer.markerY - 3.5
        color: overlay.tint
        Accessible.ignored: true
    }

    Rectangle {
        id: box
        objectName: "chart-readout"
        visible: pointer.shown
        readonly property point at: {
            pointer.guideX; pointer.plotRect;  // the placement follows the point and the plot
            return pointer.boxPosition(implicitWidth, implicitHeight, overlay.width, overlay.height);
        }
        x: at.x; y: at.y
        width: Math.min(overlay.width, implicitWidth)
        implicitWidth: column.implicitWidth + 18
        implicitHeight: column.implicitHeight + 10
        radius: 8
        color: Theme.cardSurface
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.15)
        Accessible.role: Accessible.StaticText
        Accessible.name: [pointer.title, pointer.value, pointer.detail].filter(t => t.length > 0).join(", ")

        Column {
            id: column
            x: 9; y: 5
            spacing: 2
            Text {
                text: pointer.title
                textFormat: Text.PlainText
                color: overlay.secondaryColor
                font.pointSize: Theme.pointSize(Theme.pixelSize("caption"))
            }
            Text {
                text: pointer.value
                textFormat: Text.PlainText
                color: overlay.primaryColor
                font.family: Theme.figureFamily
                font.weight: Font.DemiBold
                font.pointSize: Theme.pointSize(Theme.pixelSize("subheadline"))
            }
            Text {
                visible: pointer.hasDetail
                text: pointer.detail
                textFormat: Text.PlainText
                color: overlay.secondaryColor
                font.pointSize: Theme.pointSize(Theme.pixelSize("caption"))
            }
        }
    }
}
