import QtQuick
import Hushtally.Kit

// The ring that shows where the keyboard is, around its parent (or what it is anchored to) while
// `target` holds the focus from the keyboard; a click anywhere takes it away until the next key. A
// bright band between two dark edges, so that it stands out on the dark window, on a light photo and
// over the aura alike. It also gives the keyboard to the target (see KeyboardFocus): Return presses a
// button as Space does, Space and Return on an item that is no control emit `activated`, and the
// control is scrolled into view.
Item {
    id: ring

    property Item target: parent
    // The corner radius of what the ring goes round.
    property real radius: 6
    readonly property bool shown: keys.shown
    signal activated()

    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: -4
    z: 100
    visible: shown

    KeyboardFocus {
        id: keys
        control: ring.target
        onActivated: ring.activated()
    }

    Rectangle {
        objectName: "focusRingEdge"
        anchors.fill: parent
        radius: ring.radius + 4
        color: "transparent"
        border.width: 4
        border.color: Qt.rgba(0, 0, 0, 0.6)
    }
    Rectangle {
        objectName: "focusRingBand"
        anchors.fill: parent
        anchors.margins: 1
        radius: ring.radius + 3
        color: "transparent"
        border.width: 2
        border.color: "#7ab8ff"
    }
}
