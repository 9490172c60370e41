import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Hushtally.Widgets

// A widget on the desktop: the widget itself, dragged to move, with its menu on a right click.
Item {
    id: host
    required property WidgetViewModel view
    required property var actions

    WidgetFrame { anchors.fill: parent; view: host.view }

    DragHandler {
        target: null
        onActiveChanged: {
            if (active) host.Window.window.startSystemMove()
            else host.actions.move(host.Window.window.x, host.Window.window.y)
        }
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: menu.popup()
    }

    Menu {
        id: menu
        Repeater {
            model: host.actions.families
            MenuItem {
                required property string modelData
                text: host.actions.texts[modelData]
                checkable: true
                checked: host.view.family === modelData
                onTriggered: host.actions.resize(modelData)
            }
        }
        MenuSeparator {}
        MenuItem { text: host.actions.texts.add; onTriggered: host.actions.openPicker() }
        MenuItem { text: host.actions.texts.remove; onTriggered: host.actions.remove() }
    }
}
