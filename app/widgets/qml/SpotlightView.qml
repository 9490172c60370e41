import QtQuick
import QtQuick.Layouts
import Hushtally.Widgets

// One big figure: today's or the total listening, with a headphones symbol in the top corner and a
// caption. Its two glows lie over the shared backdrop.
Item {
    id: spotlight
    property var view
    readonly property var content: view.content

    RadialGlow {
        anchors.fill: parent
        color: spotlight.content.glow
        center: Qt.point(1, 0)
        startRadius: 8; endRadius: 132
    }
    RadialGlow {
        anchors.fill: parent
        color: spotlight.content.haze
        center: Qt.point(0.86, 0.16)
        startRadius: 0; endRadius: 78
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 0
        Accessible.role: Accessible.StaticText
        Accessible.name: spotlight.content.accessibility

        Image {
            Layout.alignment: Qt.AlignRight
            Layout.preferredWidth: 18; Layout.preferredHeight: 18
            sourceSize: Qt.size(36, 36)
            source: "image://widgetsymbol/" + spotlight.content.symbol + "?color=" + spotlight.view.colors.text.toString().slice(1)
        }
        Item { Layout.fillHeight: true }
        DurationValue {
            visible: !spotlight.content.showsDash
            view: spotlight.view; parts: spotlight.content.duration; size: 32
            Layout.fillWidth: true
        }
        WidgetText {
            visible: spotlight.content.showsDash
            view: spotlight.view; figures: true
            text: "—"
            pixels: 32
            font.weight: Font.DemiBold
            color: spotlight.view.colors.secondaryText
        }
        WidgetText {
            view: spotlight.view
            text: spotlight.content.caption
            pixels: 10
            font.weight: Font.Medium
            color: spotlight.view.colors.secondaryText
            Layout.topMargin: 5
            Layout.fillWidth: true
        }
    }
}
