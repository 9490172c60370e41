import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A card's heading: the symbol (a theme icon) in the ice tint and the title.
RowLayout {
    id: heading

    property string title
    property string iconName

    spacing: 6
    Accessible.role: Accessible.Heading
    Accessible.name: title

    SymbolIcon {
        visible: heading.iconName !== ""
        symbol: heading.iconName
    }
    Label {
        text: heading.title
        textFormat: Text.PlainText
        font.weight: Font.DemiBold
        color: "#D9EAF8"
    }
}
