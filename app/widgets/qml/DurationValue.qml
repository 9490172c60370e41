import QtQuick

// The big duration figure: hours only from one hour on, minutes always, units smaller and muted,
// all on one baseline; shrunk down to 0.6 of its size to fit.
Item {
    id: value
    property var view
    property var parts
    property real size: 32
    implicitHeight: row.implicitHeight
    implicitWidth: row.implicitWidth

    Row {
        id: row
        spacing: value.size * 0.06
        transformOrigin: Item.BottomLeft
        scale: value.width > 0 ? Math.max(0.6, Math.min(1, value.width / implicitWidth)) : 1

        WidgetText {
            id: hours
            visible: value.parts.hasHours
            view: value.view; figures: true
            text: value.parts.hours
            pixels: value.size
            font.weight: Font.DemiBold
            color: value.view.colors.text
        }
        WidgetText {
            visible: value.parts.hasHours
            view: value.view
            anchors.baseline: minutes.baseline
            text: value.parts.hoursUnit
            pixels: value.size * 0.42
            font.weight: Font.Medium
            color: value.view.colors.secondaryText
        }
        WidgetText {
            id: minutes
            view: value.view; figures: true
            text: value.parts.minutes
            pixels: value.size
            font.weight: Font.DemiBold
            color: value.view.colors.text
        }
        WidgetText {
            view: value.view
            anchors.baseline: minutes.baseline
            text: value.parts.minutesUnit
            pixels: value.size * 0.42
            font.weight: Font.Medium
            color: value.view.colors.secondaryText
        }
    }
}
