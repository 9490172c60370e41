import QtQuick
import QtQuick.Layouts
import Hushtally.Widgets

// Today's listening printed on a card: a one-line header with its chip, then the card with its
// emblem, the figure and the caption. The face is painted (gradient, blurred glows, grain) in full
// colour and only outlined in the other rendering modes.
Item {
    id: wallet
    property var view
    readonly property var content: view.content

    Accessible.role: Accessible.StaticText
    Accessible.name: content.accessibilityLabel

    Rectangle { anchors.fill: parent; color: wallet.content.base }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: 12
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        anchors.bottomMargin: 10
        spacing: 9

        RowLayout {
            spacing: 8
            Layout.fillWidth: true
            Layout.preferredHeight: 19
            WidgetText {
                view: wallet.view
                text: wallet.content.lead
                pixels: 10.5
                font.weight: Font.Medium
                color: wallet.view.colors.secondaryText
                Layout.fillWidth: true
                Layout.minimumWidth: 0
            }
            Rectangle {
                color: wallet.content.chipFill
                radius: height / 2
                implicitWidth: chip.implicitWidth + 18
                implicitHeight: chip.implicitHeight + 8
                WidgetText {
                    id: chip
                    anchors.centerIn: parent
                    view: wallet.view
                    text: wallet.content.chip
                    pixels: 9.5
                    font.weight: Font.DemiBold
                    color: wallet.content.chipText
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            WalletFacePainter {
                anchors.fill: parent
                fullColor: wallet.view.fullColor
                cornerRadius: wallet.content.cornerRadius
                faceStart: wallet.content.faceStart
                faceEnd: wallet.content.faceEnd
                glow: wallet.content.glow
                deepGlow: wallet.content.deepGlow
                grain: wallet.content.grain
                outline: wallet.content.outline
            }

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: wallet.content.padding
                spacing: 0

                Item {
                    Layout.preferredWidth: 26
                    Layout.preferredHeight: 16
                    Rectangle {
                        width: 15; height: 15; radius: 7.5
                        anchors.verticalCenter: parent.verticalCenter
                        color: "transparent"
                        border.width: 1.2
                        border.color: wallet.content.ring
                    }
                    Rectangle {
                        x: 7
                        width: 12; height: 12; radius: 6
                        anchors.verticalCenter: parent.verticalCenter
                        color: "transparent"
                        border.width: 1.2
                        border.color: wallet.content.ringInner
                    }
                }
                Item { Layout.fillHeight: true }
                DurationValue {
                    view: wallet.view
                    parts: wallet.content.figure
                    size: wallet.content.figureSize
                    Layout.fillWidth: true
                }
                WidgetText {
                    view: wallet.view
                    text: wallet.content.caption
                    pixels: 8
                    font.weight: Font.Medium
                    color: wallet.content.captionColor
                    Layout.topMargin: 3
                    Layout.fillWidth: true
                }
            }
        }
    }
}
