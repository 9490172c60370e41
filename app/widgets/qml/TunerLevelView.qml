import QtQuick
import QtQuick.Layouts
import Hushtally.Widgets

// Today's average level on a tuning panel: the readout above, the dial below with its needle
// standing still in the middle. In the other rendering modes the card loses its fill and shadow and
// the panels keep only their borders.
Item {
    id: tuner
    property var view
    readonly property var content: view.content
    readonly property bool fullColor: view.fullColor

    Accessible.role: Accessible.StaticText
    Accessible.name: content.accessibilitySummary

    Item {
        id: card
        anchors.fill: parent
        anchors.margins: 5

        CardShadowPainter {
            anchors.fill: parent
            anchors.margins: -14
            margin: 14
            color: tuner.content.shadow
            cornerRadius: 24
            blurRadius: 7
            offsetY: 3
        }
        AuraPainter {
            visible: tuner.fullColor
            anchors.fill: parent
            cornerRadius: 24
            topColor: tuner.view.colors.backgroundTop
            bottomColor: tuner.view.colors.backgroundBottom
            upperGlow: tuner.view.colors.accentGlow
            lowerGlow: tuner.view.colors.lowerGlow
        }
        Rectangle {
            visible: tuner.fullColor
            anchors.fill: parent
            radius: 24
            color: tuner.content.gloss
        }

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 8
            spacing: 7

            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: 66

                TunerPanelPainter {
                    anchors.fill: parent
                    fullColor: tuner.fullColor
                    cornerRadius: 17
                    faceStart: tuner.content.faceStart
                    faceEnd: tuner.content.faceEnd
                    sheen: tuner.content.sheen
                    border: tuner.content.readoutBorder
                }
                Column {
                    anchors.fill: parent
                    anchors.leftMargin: 10
                    anchors.rightMargin: 10
                    anchors.topMargin: 7
                    spacing: 3

                    Rectangle {
                        color: tuner.content.tagFill
                        radius: 5
                        width: tag.implicitWidth + 10
                        height: tag.implicitHeight + 5
                        WidgetText {
                            id: tag
                            anchors.centerIn: parent
                            view: tuner.view
                            text: tuner.content.tag
                            pixels: 7.5
                            font.weight: Font.Bold
                            font.letterSpacing: 0.4
                            color: tuner.content.sky
                        }
                    }
                    Row {
                        spacing: 3
                        WidgetText {
                            id: readout
                            view: tuner.view
                            figures: true
                            text: tuner.content.readout
                            pixels: 34
                            font.weight: Font.Bold
                            color: tuner.content.readoutColor
                        }
                        WidgetText {
                            visible: tuner.content.hasLevel
                            anchors.baseline: readout.baseline
                            view: tuner.view
                            text: "dB"
                            pixels: 11
                            font.weight: Font.Bold
                            font.letterSpacing: 0.3
                            color: tuner.content.unitColor
                        }
                    }
                }
            }

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                Rectangle {
                    anchors.fill: parent
                    radius: 17
                    color: tuner.fullColor ? tuner.content.shade : "transparent"
                    border.width: tuner.fullColor ? 0 : 1
                    border.color: tuner.content.dialBorder
                }
                TunerDialPainter {
                    visible: tuner.content.hasLevel
                    anchors.fill: parent
                    level: tuner.content.level
                    textColor: tuner.view.colors.text
                    labelColor: tuner.view.colors.secondaryText
                    inkColor: tuner.content.ink
                    labelPointSize: tuner.view.pt(7.5)
                }
                Column {
                    visible: !tuner.content.hasLevel
                    anchors.centerIn: parent
                    width: parent.width - 8
                    spacing: 3
                    WidgetText {
                        width: parent.width
                        view: tuner.view
                        text: tuner.content.firstLine
                        pixels: 10; minimumScale: 0.8
                        font.weight: Font.DemiBold
                        horizontalAlignment: Text.AlignHCenter
                        color: tuner.view.colors.text
                    }
                    WidgetText {
                        visible: tuner.content.secondLine !== ""
                        width: parent.width
                        view: tuner.view
                        text: tuner.content.secondLine
                        pixels: 8; minimumScale: 0.8
                        font.weight: Font.Medium
                        horizontalAlignment: Text.AlignHCenter
                        color: tuner.content.secondLineColor
                    }
                }
            }
        }
    }
}
