import QtQuick

Rectangle {
    id: pill
    property var view
    property string title
    property string value
    radius: 9
    color: view.colors.pillFill
    implicitHeight: column.implicitHeight + 8
    implicitWidth: column.implicitWidth + 12

    Column {
        id: column
        x: 6; y: 4
        width: pill.width - 12
        spacing: 1
        WidgetText {
            width: parent.width
            view: pill.view
            text: pill.title
            pixels: 7.5
            font.weight: Font.Medium
            color: pill.view.colors.secondaryText
        }
        WidgetText {
            width: parent.width
            view: pill.view; figures: true
            text: pill.value
            pixels: 10.5
            minimumScale: 0.7
            font.weight: Font.DemiBold
            color: pill.view.colors.mist
        }
    }
}
