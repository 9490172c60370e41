import QtQuick
import QtQuick.Layouts

RowLayout {
    id: header
    property var view
    property string title
    property string trailing
    spacing: 6

    WidgetText {
        view: header.view
        text: header.title
        pixels: 11
        font.weight: Font.DemiBold
        font.letterSpacing: 0.5
        color: header.view.colors.secondaryText
        Layout.fillWidth: true
    }
    WidgetText {
        visible: header.trailing.length > 0
        view: header.view
        text: header.trailing
        pixels: 9
        font.weight: Font.Medium
        color: header.view.colors.trailingText
    }
}
