import QtQuick

// The translucent panel behind grouped figures, with its hairline edge when `showsStroke`.
Rectangle {
    property var view
    property bool showsStroke: true
    radius: 14
    color: view.colors.subtleFill
    border.width: showsStroke ? 1 : 0
    border.color: view.colors.hairline
}
