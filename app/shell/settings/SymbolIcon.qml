import QtQuick
import QtQuick.Controls

// A symbol from the icon theme (else our own drawing), tinted and square; decoration only.
Button {
    property string symbol
    property color tint: "#D9EAF8"
    property int size: 16

    flat: true
    padding: 0
    focusPolicy: Qt.NoFocus
    hoverEnabled: false
    icon.name: symbol
    icon.color: tint
    icon.width: size
    icon.height: size
    display: AbstractButton.IconOnly
    background: Item {}
    Accessible.ignored: true
}
