import QtQuick
import QtQuick.Controls
import Hushtally.Widgets

// "添加小组件": every kind in every size, previewed with the current snapshot; a click adds it.
Rectangle {
    id: picker
    required property var choices
    required property var actions
    color: "#202428"

    Flickable {
        anchors.fill: parent
        anchors.margins: 16
        contentHeight: flow.height
        clip: true

        Flow {
            id: flow
            width: parent.width
            spacing: 16
            Repeater {
                model: picker.choices
                Column {
                    required property var modelData
                    spacing: 6
                    Item {
                        width: modelData.width * 0.8
                        height: modelData.height * 0.8
                        WidgetFrame {
                            width: modelData.width
                            height: modelData.height
                            scale: 0.8
                            transformOrigin: Item.TopLeft
                            view: modelData.model
                        }
                        TapHandler { onTapped: picker.actions.add(modelData.kind, modelData.family) }
                    }
                    Label { text: modelData.name; color: "white"; textFormat: Text.PlainText }
                    Label {
                        width: modelData.width * 0.8
                        text: modelData.description
                        color: "#b9cdd9"
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                    }
                }
            }
        }
    }
}
