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

    // Dark like the program's window (the kit's palette), not in Qt's light default.
    Menu {
        id: menu
        objectName: "widgetMenu"
        palette.window: "#1b1d22"
        palette.windowText: "#e8eaed"
        palette.base: "#1b1d22"
        palette.text: "#e8eaed"
        palette.button: "#2b2f36"
        palette.buttonText: "#e8eaed"
        palette.light: "#3a3e46"
        palette.midlight: "#30343b"
        palette.mid: "#3a3e46"
        palette.dark: "#0d0f12"
        palette.highlight: "#3470cc"
        palette.highlightedText: "#ffffff"
        palette.disabled.windowText: "#bdc1c6"
        palette.disabled.text: "#bdc1c6"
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
