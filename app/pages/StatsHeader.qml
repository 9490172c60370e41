import QtQuick
import QtQuick.Controls
import Hushtally.Kit
import Hushtally.Pages

// The Stats page's first row: the title over the range on screen, the steps to the period before and
// after, and the period picker.
Item {
    id: header

    required property StatsView stats
    readonly property color primaryColor: header.MacData.hasTextColor ? header.MacData.resolvedTextColor : "white"
    readonly property color secondaryColor: header.MacData.hasTextColor ? header.MacData.resolvedTextColor : Theme.secondaryLabel

    implicitHeight: Math.max(titles.implicitHeight, controls.implicitHeight)

    Column {
        id: titles
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        width: Math.max(0, header.width - controls.width - 12)
        spacing: 5
        // Beside the controls at the narrowest window a language's title takes a second line.
        Text {
            objectName: "stats-title"
            width: parent.width
            text: header.stats.texts.title
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            elide: Text.ElideRight
            maximumLineCount: 2
            color: header.primaryColor
            font.pointSize: Theme.pointSize(Theme.pixelSize("body") + 13)
            font.weight: Font.Bold
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "stats-range"
            width: parent.width
            text: header.stats.periodLabel
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: header.secondaryColor
            font.pointSize: Theme.pointSize(Theme.pixelSize("subheadline"))
        }
    }

    Row {
        id: controls
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        spacing: 12

        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            Repeater {
                model: [{"by": -1, "icon": header.stats.texts.previousIcon, "label": header.stats.texts.previous,
                         "on": header.stats.canStepBack, "name": "stats-previous"},
                        {"by": 1, "icon": header.stats.texts.nextIcon, "label": header.stats.texts.next,
                         "on": header.stats.canStepForward, "name": "stats-next"}]
                MacButton {
                    required property var modelData
                    objectName: modelData.name
                    leftPadding: 8; rightPadding: 8
                    enabled: modelData.on
                    Accessible.name: modelData.label
                    onClicked: header.stats.step(modelData.by)
                    contentItem: Item {
                        implicitWidth: 14; implicitHeight: 18
                        SymbolImage {
                            anchors.centerIn: parent
                            iconName: modelData.icon
                            tint: Theme.frost
                            size: 12
                            opacity: enabled ? 1 : 0.4
                        }
                    }
                    background: Rectangle {
                        implicitWidth: 30; implicitHeight: 26
                        radius: 6
                        color: Qt.rgba(1, 1, 1, parent.down ? 0.22 : parent.hovered ? 0.15 : 0.10)
                        opacity: parent.enabled ? 1 : 0.6
                    }
                }
            }
        }

        // The period picker: one segment per period, the selected one on a pale plate.
        Rectangle {
            objectName: "stats-period"
            anchors.verticalCenter: parent.verticalCenter
            width: segments.width + 4
            height: segments.height + 4
            radius: 8
            color: Qt.rgba(1, 1, 1, 0.18 * 0.5)
            Accessible.role: Accessible.PageTabList
            Accessible.name: header.stats.texts.picker
            Row {
                id: segments
                x: 2; y: 2
                // One segment per period, kept while the periods stay as many: a choice made from the
                // keyboard leaves the focus on its segment.
                Repeater {
                    model: header.stats.periods.length
                    Item {
                        id: segment
                        required property int index
                        readonly property var modelData: header.stats.periods[index]
                        objectName: "stats-period-" + index
                        // 43 wide, wider only where a language's name does not fit.
                        width: Math.max(43, label.implicitWidth + 12); height: 26
                        activeFocusOnTab: true
                        Accessible.role: Accessible.PageTab
                        Accessible.name: modelData.title
                        Accessible.selected: modelData.selected
                        Accessible.onPressAction: header.stats.selectPeriod(index)
                        Rectangle {
                            objectName: "stats-period-plate"
                            anchors.fill: parent
                            visible: segment.modelData.selected
                            radius: 6
                            color: Qt.rgba(Theme.ice.r, Theme.ice.g, Theme.ice.b, 0.22)
                        }
                        Text {
                            id: label
                            anchors.centerIn: parent
                            text: segment.modelData.title
                            textFormat: Text.PlainText
                            color: header.MacData.hasTextColor ? header.MacData.resolvedTextColor
                                                               : segment.modelData.selected ? "white" : Theme.secondaryLabel
                            font.pointSize: Theme.pointSize(Theme.pixelSize("subheadline"))
                            font.weight: Font.DemiBold
                        }
                        TapHandler { onTapped: header.stats.selectPeriod(segment.index) }
                        FocusRing { onActivated: header.stats.selectPeriod(segment.index) }
                    }
                }
            }
        }
    }
}
