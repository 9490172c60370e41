import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Hushtally.Kit

// The app-icon choice row over MacAppIconSettings, and its caption.
ColumnLayout {
    id: card
    required property QtObject settings

    Layout.fillWidth: true
    spacing: 8
    Component.onCompleted: settings.appeared()

    RowLayout {
        spacing: 10
        Layout.fillWidth: true
        Repeater {
            model: card.settings.options
            delegate: AbstractButton {
                id: option
                required property var modelData
                objectName: modelData.accessibilityId
                Layout.fillWidth: true
                Accessible.name: modelData.title
                onClicked: card.settings.select(modelData.rawValue)
                topPadding: 12
                bottomPadding: 12
                contentItem: Column {
                    spacing: 8
                    Image {
                        anchors.horizontalCenter: parent.horizontalCenter
                        source: "image://appicon/" + option.modelData.rawValue
                        width: 58
                        height: 58
                        sourceSize: Qt.size(116, 116)
                    }
                    Label {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: option.modelData.title
                        font.pixelSize: 11
                        font.weight: Font.Medium
                    }
                }
                FocusRing { radius: 14 }
                background: Rectangle {
                    radius: 14
                    color: option.modelData.selected ? Qt.rgba(0.24, 0.48, 0.85, 0.16) : "transparent"
                    border.width: option.modelData.selected ? 1.5 : 1
                    border.color: option.modelData.selected ? "#3d7bd9" : Qt.rgba(1, 1, 1, 0.1)
                    Label {
                        visible: option.modelData.selected
                        anchors { top: parent.top; right: parent.right; margins: 7 }
                        text: "✓"
                        color: "#3d7bd9"
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                    }
                }
            }
        }
    }
    Caption {
        objectName: "appIconError"
        warns: true
        visible: text !== ""
        text: card.settings.error
    }
    Caption { text: card.settings.caption }
}
