import QtQuick
import Hushtally.Kit

// A chart: the plot painted from its model, and over it either the pointer readout or, without it,
// the x selection that a press or a drag sets.
Item {
    id: chart

    property QtObject model
    property color tint: "white"
    property bool pointerReadout: true
    property bool hasExternalPin: false
    property var externalPin: undefined
    signal pinEdited(var pin)
    // The x-selection mode: the value under a press or a drag.
    signal selectedAt(var x)

    readonly property alias plot: plot
    readonly property alias overlay: overlay

    function applyTextColor() {
        if (chart.model)
            chart.model.useDataTextColor(chart.MacData.hasTextColor, chart.MacData.resolvedTextColor);
    }
    onModelChanged: applyTextColor()
    Component.onCompleted: applyTextColor()
    Connections {
        target: chart.MacData
        function onResolvedChanged() { chart.applyTextColor() }
    }

    Accessible.role: Accessible.Chart

    ChartPlot {
        id: plot
        anchors.fill: parent
        model: chart.model
    }
    ChartPointerOverlay {
        id: overlay
        anchors.fill: plot
        plot: plot
        visible: chart.pointerReadout
        enabled: chart.pointerReadout
        tint: chart.tint
        hasExternalPin: chart.hasExternalPin
        externalPin: chart.externalPin
        onPinEdited: pin => chart.pinEdited(pin)
    }
    Item {
        anchors.fill: plot
        visible: !chart.pointerReadout && plot.plotRect.width > 0
        enabled: visible
        function select(position) {
            const value = plot.xValue(Math.max(0, Math.min(plot.plotRect.width, position.x - plot.plotRect.x)));
            chart.selectedAt(value);
        }
        DragHandler {
            target: null
            dragThreshold: 0
            onCentroidChanged: if (active) parent.select(centroid.position)
        }
        TapHandler {
            onPressedChanged: if (pressed) parent.select(point.position)
        }
    }
}
