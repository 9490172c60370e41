import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Hushtally.Kit

// The card every settings section sits in: its heading with the symbol, then the content, padded
// 16 points on the kit's card surface.
CardSurface {
    id: card

    property string title
    property string iconName
    default property alias cardContent: column.data

    Layout.fillWidth: true
    implicitHeight: column.implicitHeight + 32
    Accessible.name: title

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: card.width - 32
        spacing: 12

        SettingsHeading {
            title: card.title
            iconName: card.iconName
        }
    }
}
