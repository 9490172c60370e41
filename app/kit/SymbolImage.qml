import QtQuick
import QtQuick.Controls.impl

// A symbol from the icon theme (else our own drawing of it), square and tinted; decoration only. It
// takes no input, so a button around it gets every click. Its picture is read and drawn off the
// window's thread: a symbol's first use parses and renders its SVG, tens of milliseconds that would
// hold a page made between frames.
IconImage {
    id: symbol

    property string iconName
    property color tint: "white"
    property real size: 16

    width: size
    height: size
    name: iconName
    color: tint
    sourceSize: Qt.size(size * 2, size * 2)
    fillMode: Image.PreserveAspectFit
    asynchronous: true
    Accessible.ignored: true
}
