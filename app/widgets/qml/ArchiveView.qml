import QtQuick
import Hushtally.Widgets

// The archive widget by family: the card alone (small, large), the card beside the hours (medium), or
// the extra-large layout; the fixed canvases scaled about their centre to fit.
Item {
    id: archive
    property var view
    readonly property string family: view.family
    readonly property real designWidth: family === "small" ? 170 : 338
    readonly property real designHeight: family === "large" ? 354 : 170
    readonly property var placement: view.scaledCanvas(designWidth, designHeight, width, height)
    readonly property var wide: view.extraLargeLayout(width, height)

    Item {
        visible: archive.family !== "extraLarge"
        x: archive.placement.x; y: archive.placement.y
        width: archive.designWidth; height: archive.designHeight
        scale: archive.placement.scale
        transformOrigin: Item.TopLeft

        ArchiveCard {
            view: archive.view
            compact: archive.family !== "large"
        }
        ArchivePanel {
            visible: archive.family === "medium"
            view: archive.view
            x: 178; y: 14
            width: 150; height: 142
            chartHeight: 74; bottomInset: 10
        }
    }

    Item {
        visible: archive.family === "extraLarge"
        anchors.fill: parent

        ArchiveCard {
            view: archive.view
            compact: false
            x: archive.wide.cardX; y: archive.wide.cardY
            scale: archive.wide.cardScale
            transformOrigin: Item.TopLeft
            summaryShift: archive.wide.wide ? 0 : 15
            artworkScale: archive.wide.wide ? 1 : 1.06
            artworkNudge: archive.wide.wide ? Qt.point(0, 0) : Qt.point(-20, 18)
            stackedStats: !archive.wide.wide
        }
        ArchivePanel {
            view: archive.view
            x: archive.wide.panelX; y: archive.wide.panelY
            width: archive.wide.panelWidth; height: archive.wide.panelHeight
            radius: 16
            chartHeight: archive.wide.chartHeight
            bottomInset: archive.wide.bottomInset
        }
    }
}
