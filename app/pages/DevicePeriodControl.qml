import QtQuick
import Hushtally.Kit
import Hushtally.Pages

// The period control: one segment per period; a click anywhere in a segment's frame chooses it, and
// so do Space and Return on the segment Tab reached.
Item {
    id: control

    required property DevicesView devices

    objectName: "device-period"
    implicitWidth: segments.width + 4
    implicitHeight: segments.height + 4
    width: implicitWidth
    height: implicitHeight
    Accessible.role: Accessible.Grouping
    Accessible.name: L10n.string("设备周期")

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: Qt.rgba(1, 1, 1, 0.09)
        opacity: 0.5
    }

    Row {
        id: segments
        x: 2; y: 2
        spacing: 0
        Repeater {
            model: control.devices.periodTitles
            Item {
                id: segment
                required property string modelData
                required property int index
                readonly property bool selected: index === control.devices.periodIndex
                objectName: "device-period-" + index
                width: control.devices.periodWidths[index] ?? 70
                height: 26
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: modelData
                Accessible.checkable: true
                Accessible.checked: selected
                Accessible.onPressAction: control.devices.choosePeriod(index)

                Rectangle {
                    objectName: "segment-fill"
                    anchors.fill: parent
                    radius: 6
                    color: segment.selected
                           ? Qt.rgba(control.devices.periodTint.r, control.devices.periodTint.g,
                                     control.devices.periodTint.b, 0.22)
                           : "transparent"
                }
                Text {
                    anchors.centerIn: parent
                    text: segment.modelData
                    textFormat: Text.PlainText
                    color: segment.selected ? Theme.frost : Theme.slate
                    font.pointSize: Theme.pointSize(Theme.pixelSize("subheadline"))
                    font.weight: Font.DemiBold
                }
                // The whole frame, blank part included, is the hit area.
                TapHandler { onTapped: control.devices.choosePeriod(segment.index) }
                FocusRing { onActivated: control.devices.choosePeriod(segment.index) }
            }
        }
    }
}
