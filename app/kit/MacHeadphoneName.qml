import QtQuick
import Hushtally.Kit

// A headphone's name and its live battery: side by side when both fit, else the badge below.
Item {
    id: view

    required property var model        // a MacHeadphoneNameModel
    property color tint: "white"

    readonly property bool hasBattery: model.levels.length > 0
    readonly property bool sideBySide: model.badgeBesideName(hasBattery, name.implicitWidth, badge.implicitWidth, width)

    implicitWidth: hasBattery ? name.implicitWidth + 6 + badge.implicitWidth : name.implicitWidth
    implicitHeight: sideBySide ? Math.max(name.implicitHeight, hasBattery ? badge.implicitHeight : 0)
                               : name.implicitHeight + 4 + badge.implicitHeight
    Accessible.name: model.name

    Component.onCompleted: model.shown()

    Text {
        id: name
        width: view.sideBySide ? implicitWidth : view.width
        anchors.verticalCenter: view.sideBySide ? parent.verticalCenter : undefined
        text: view.model.name
        textFormat: Text.PlainText
        maximumLineCount: 1
        elide: Text.ElideRight
        fontSizeMode: Text.HorizontalFit
        minimumPointSize: font.pointSize * 0.85
        color: view.tint
        font.pointSize: Theme.pointSize(Theme.pixelSize("body"))
    }
    MacBatteryBadge {
        id: badge
        visible: view.hasBattery
        x: view.sideBySide ? name.width + 6 : 0
        y: view.sideBySide ? (view.height - height) / 2 : name.height + 4
        levels: view.model.levels
        stale: view.model.stale
        style: view.model.style
        tint: view.tint
        Accessible.name: accessibleText
    }
}
