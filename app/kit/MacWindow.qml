import QtQuick
import QtQuick.Controls

// A window of the program: its dark surface, and a palette in which every role suits it, so that
// Qt's own controls and dialogs drawn inside it (the file dialog where no desktop portal offers one)
// keep their texts readable, at least 4.5:1 against what they sit on.
ApplicationWindow {
    color: "#121418"
    palette.window: "#121418"
    palette.windowText: "#e8eaed"
    palette.base: "#1b1d22"
    palette.alternateBase: "#202329"
    palette.text: "#e8eaed"
    palette.button: "#2b2f36"
    palette.buttonText: "#e8eaed"
    palette.brightText: "#ffffff"
    palette.light: "#3a3e46"
    palette.midlight: "#30343b"
    palette.mid: "#3a3e46"
    palette.dark: "#0d0f12"
    palette.shadow: "#000000"
    palette.highlight: "#3470cc"
    palette.highlightedText: "#ffffff"
    palette.placeholderText: "#9aa0a6"
    palette.toolTipBase: "#2b2f36"
    palette.toolTipText: "#e8eaed"
    palette.link: "#8ab4f8"
    palette.linkVisited: "#c58af9"
    palette.disabled.windowText: "#bdc1c6"
    palette.disabled.text: "#bdc1c6"
    palette.disabled.buttonText: "#bdc1c6"
}
