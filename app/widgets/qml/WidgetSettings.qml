import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Hushtally.Widgets

// A widget's settings: one choice per parameter its values offer, saved together.
Pane {
    id: settings
    required property WidgetSettingsModel settings
    padding: 16

    ColumnLayout {
        anchors.fill: parent
        spacing: 10

        Label {
            text: settings.settings.title
            textFormat: Text.PlainText
            font.bold: true
            font.pixelSize: 15
        }
        BusyIndicator {
            visible: settings.settings.loading
            running: visible
            Layout.alignment: Qt.AlignHCenter
        }
        Repeater {
            model: settings.settings.parameters
            RowLayout {
                required property var modelData
                Layout.fillWidth: true
                spacing: 12
                Label {
                    text: modelData.title
                    textFormat: Text.PlainText
                    Layout.preferredWidth: 90
                }
                ComboBox {
                    objectName: "choice-" + modelData.key
                    Layout.fillWidth: true
                    model: modelData.options
                    textRole: "text"
                    currentIndex: modelData.current
                    displayText: currentIndex < 0 ? "—" : currentText
                    onActivated: index => settings.settings.choose(modelData.key, index)
                }
            }
        }
        Item { Layout.fillHeight: true }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Button { text: settings.settings.texts.cancel; onClicked: settings.settings.cancel() }
            Button { objectName: "save"; text: settings.settings.texts.save; highlighted: true; onClicked: settings.settings.save() }
        }
    }
}
