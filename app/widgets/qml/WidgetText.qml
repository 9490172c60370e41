import QtQuick

// A widget text: size in logical pixels (fractions kept), one line unless told otherwise, shrunk down
// to `minimumScale` of its size before it is cut off. External texts (headphone names) stay plain.
Text {
    id: label
    property real pixels: 11
    property real minimumScale: 1
    property bool figures: false
    property var view

    textFormat: Text.PlainText
    font.pointSize: view ? view.pt(pixels) : pixels * 0.75
    font.family: figures && view ? view.figureFamily() : font.family
    maximumLineCount: 1
    wrapMode: maximumLineCount > 1 ? Text.Wrap : Text.NoWrap
    elide: Text.ElideRight
    fontSizeMode: minimumScale < 1 ? Text.HorizontalFit : Text.FixedSize
    minimumPointSize: view ? view.pt(pixels * minimumScale) : pixels * 0.75 * minimumScale
}
