import QtQuick

// In place of a widget without figures: the symbol, a title and a detail, never redacted. The stack
// is centred as a whole, its lines leading-aligned, no wider than the widget's padded width.
Item {
    id: prompt
    property var view
    readonly property real available: width - 32

    WidgetText { id: titleNatural; visible: false; view: prompt.view; text: prompt.view.prompt.title; pixels: 12; font.weight: Font.DemiBold }
    WidgetText { id: detailNatural; visible: false; view: prompt.view; text: prompt.view.prompt.detail; pixels: 10 }

    Column {
        anchors.centerIn: parent
        width: Math.min(prompt.available, Math.max(17, titleNatural.implicitWidth, detailNatural.implicitWidth))
        spacing: 6

        Image {
            width: 17; height: 17
            sourceSize: Qt.size(34, 34)
            source: "image://widgetsymbol/" + prompt.view.prompt.icon + "?color=" + prompt.view.colors.primary.toString().slice(1)
        }
        Column {
            width: parent.width
            spacing: 3
            WidgetText {
                width: parent.width
                view: prompt.view
                text: prompt.view.prompt.title
                pixels: 12
                font.weight: Font.DemiBold
                color: prompt.view.colors.primary
            }
            WidgetText {
                width: parent.width
                view: prompt.view
                text: prompt.view.prompt.detail
                pixels: 10; maximumLineCount: 2
                color: prompt.view.colors.secondary
            }
        }
    }
}
