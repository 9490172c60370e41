import QtQuick
import QtQuick.Layouts
import Hushtally.Kit

// The faint line between two rows of a card, centred in the room the kit gives it.
Item {
    Layout.fillWidth: true
    implicitHeight: Theme.dividerHeight

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: 1
        color: Theme.divider
    }
}
