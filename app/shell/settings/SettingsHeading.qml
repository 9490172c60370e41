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

    Button {
        flat: true
        padding: 0
        focusPolicy: Qt.NoFocus
        hoverEnabled: false
        visible: heading.iconName !== ""
        icon.name: heading.iconName
        icon.color: "#D9EAF8"
        icon.width: 16
        icon.height: 16
        display: AbstractButton.IconOnly
        background: Item {}
        Accessible.ignored: true
    }
    Label {
        text: heading.title
        textFormat: Text.PlainText
        font.weight: Font.DemiBold
        color: "#D9EAF8"
    }
}
