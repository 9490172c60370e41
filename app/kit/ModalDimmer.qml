import QtQuick
import QtQuick.Controls.Fusion
import Hushtally.Kit

// What a modal popup lays over the window behind it: the style's shade, under which nothing looks
// hovered (a button's grey face) while the popup has the pointer to itself.
Rectangle {
    color: Fusion.topShadow

    HoverCover { anchors.fill: parent }
}
