import QtQuick
import QtQuick.Controls

// A tooltip whose text is never read as markup: device names come from outside.
ToolTip {
    id: tip
    delay: 600
    contentItem: Text {
        text: tip.text
        textFormat: Text.PlainText
        color: "white"
        wrapMode: Text.Wrap
    }
}
