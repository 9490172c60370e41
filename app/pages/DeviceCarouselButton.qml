import QtQuick
import QtQuick.Controls
import Hushtally.Kit

// An icon-only arrow button of the carousel's controls row, with its title as tooltip and name.
Item {
    id: button

    property string title
    property string iconName
    signal clicked()

    width: 30
    height: 28
    opacity: enabled ? 1 : 0.35

    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.onPressAction: if (enabled) button.clicked()

    SymbolImage {
        anchors.centerIn: parent
        size: 13
        iconName: button.iconName
        tint: hover.hovered ? Theme.frost : Theme.secondaryLabel
    }
    TapHandler { onTapped: button.clicked() }
    HoverHandler { id: hover }
    ToolTip.visible: hover.hovered
    ToolTip.text: title
    ToolTip.delay: 600
}
