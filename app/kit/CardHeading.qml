import QtQuick
import Hushtally.Kit

// A card's title with its icon; the title takes the page's data-text colour when one is set.
Row {
    id: heading

    property string title
    property url icon
    // A theme icon name, drawn tinted instead of `icon`.
    property string symbol
    property color tint: "white"
    property real iconWidth: -1

    spacing: 5
    Accessible.role: Accessible.Heading
    Accessible.name: title

    SymbolImage {
        anchors.verticalCenter: parent.verticalCenter
        visible: heading.symbol !== ""
        iconName: heading.symbol
        tint: heading.tint
        size: heading.iconWidth > 0 ? heading.iconWidth : Theme.pixelSize("subheadline") + 2
    }
    Image {
        anchors.verticalCenter: parent.verticalCenter
        visible: heading.symbol === "" && heading.icon.toString() !== ""
        source: heading.icon
        width: heading.iconWidth > 0 ? heading.iconWidth : Theme.pixelSize("subheadline") + 2
        height: width
        sourceSize: Qt.size(width * 2, height * 2)
        fillMode: Image.PreserveAspectFit
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: heading.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        color: heading.MacData.hasTextColor ? heading.MacData.resolvedTextColor : Theme.frost
        font.pointSize: Theme.pointSize(Theme.pixelSize("subheadline"))
        font.weight: Font.DemiBold
    }
}
