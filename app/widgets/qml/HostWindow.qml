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
    // A press and hold opens the settings of a widget that has some.
    TapHandler {
        acceptedButtons: Qt.LeftButton
        onLongPressed: if (host.actions.configurable) host.actions.edit()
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
        MenuItem {
            visible: host.actions.configurable
            height: visible ? implicitHeight : 0
            text: host.actions.texts.edit
            onTriggered: host.actions.edit()
        }
        MenuItem { text: host.actions.texts.add; onTriggered: host.actions.openPicker() }
        MenuItem { text: host.actions.texts.remove; onTriggered: host.actions.remove() }
    }
}
