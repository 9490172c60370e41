import QtQuick
import QtQuick.Controls
import Hushtally.Kit
import Hushtally.Pages

// The headphone's sessions of the period, ten a page, newest first, with the page buttons.
CardSurface {
    id: card

    required property DevicesView devices

    objectName: "device-sessions"
    style: "panel"
    implicitHeight: column.implicitHeight + 2 * Theme.cardPadding
    height: implicitHeight

    Column {
        id: column
        x: Theme.cardPadding; y: Theme.cardPadding
        width: card.width - 2 * Theme.cardPadding
        spacing: 9

        Item {
            width: parent.width
            height: Math.max(heading.height, countText.implicitHeight)
            CardHeading {
                id: heading
                title: card.devices.sessionTitle
                symbol: card.devices.icon("list.bullet.rectangle")
                tint: Theme.ice
                height: 17
            }
            Text {
                id: countText
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: L10n.plural("%lld 次", card.devices.sessionCount)
                textFormat: Text.PlainText
                color: Theme.secondaryLabel
                font.pointSize: Theme.pointSize(Theme.pixelSize("caption"))
            }
        }
        Text {
            visible: card.devices.sessionCount === 0
            text: L10n.string("本周期暂无记录")
            textFormat: Text.PlainText
            color: Theme.secondaryLabel
            font.pointSize: Theme.pointSize(Theme.pixelSize("caption"))
        }
        Repeater {
            model: card.devices.sessionRows
            Column {
                id: sessionRow
                required property var modelData
                width: column.width
                spacing: 9
                Rectangle { width: parent.width; height: 1; color: Theme.divider }
                Item {
                    objectName: "device-session-row"
                    width: parent.width
                    height: Math.max(texts.implicitHeight, durationText.implicitHeight)
                    Accessible.role: Accessible.StaticText
                    Accessible.name: [sessionRow.modelData.date, sessionRow.modelData.names, sessionRow.modelData.span,
                                      sessionRow.modelData.duration, sessionRow.modelData.level].join(", ")
                    Column {
                        id: texts
                        width: Math.max(0, parent.width - durationText.width - levelText.width - 16)
                        spacing: 4
                        Text {
                            text: sessionRow.modelData.date
                            textFormat: Text.PlainText
                            color: "white"
                            font.pointSize: Theme.pointSize(Theme.pixelSize("caption"))
                        }
                        // The time span keeps its width; only the names give way.
                        Item {
                            width: parent.width
                            height: spanText.implicitHeight
                            Text {
                                id: namesText
                                objectName: "device-session-names"
                                visible: sessionRow.modelData.names !== ""
                                width: Math.min(implicitWidth, Math.max(0, parent.width - separator.implicitWidth - spanText.implicitWidth))
                                text: sessionRow.modelData.names
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                color: Theme.secondaryLabel
                                font.pointSize: Theme.pointSize(Theme.pixelSize("caption"))
                                HoverHandler { id: namesHover }
                                PlainToolTip { visible: namesHover.hovered && namesText.truncated; text: namesText.text }
                            }
                            Text {
                                id: separator
                                visible: namesText.visible
                                x: namesText.width
                                text: L10n.string(" · ")
                                textFormat: Text.PlainText
                                color: Theme.secondaryLabel
                                font.pointSize: Theme.pointSize(Theme.pixelSize("caption"))
                            }
                            Text {
                                id: spanText
                                objectName: "device-session-span"
                                x: namesText.visible ? separator.x + separator.implicitWidth : 0
                                width: implicitWidth
                                text: sessionRow.modelData.span
                                textFormat: Text.PlainText
                                color: Theme.secondaryLabel
                                font.pointSize: Theme.pointSize(Theme.pixelSize("caption"))
                            }
                        }
                    }
                    Text {
                        id: durationText
                        anchors.right: levelText.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        text: sessionRow.modelData.duration
                        textFormat: Text.PlainText
                        color: "white"
                        font.family: Theme.figureFamily
                        font.pointSize: Theme.pointSize(Theme.pixelSize("caption"))
                    }
                    Text {
                        id: levelText
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: 64
                        horizontalAlignment: Text.AlignRight
                        text: sessionRow.modelData.level
                        textFormat: Text.PlainText
                        color: Theme.secondaryLabel
                        font.family: Theme.figureFamily
                        font.pointSize: Theme.pointSize(Theme.pixelSize("caption"))
                    }
                }
            }
        }
        Column {
            visible: card.devices.sessionPageCount >= 2
            width: parent.width
            spacing: 9
            Rectangle { width: parent.width; height: 1; color: Theme.divider }
            Item {
                width: parent.width
                height: Math.max(previousButton.implicitHeight, pageLabel.implicitHeight)
                Text {
                    id: pageLabel
                    objectName: "device-session-page"
                    anchors.verticalCenter: parent.verticalCenter
                    text: L10n.format("第 %lld / %lld 页", [card.devices.sessionPage + 1, card.devices.sessionPageCount])
                    textFormat: Text.PlainText
                    color: Theme.secondaryLabel
                    font.family: Theme.figureFamily
                    font.pointSize: Theme.pointSize(Theme.pixelSize("caption"))
                }
                Row {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10
                    MacButton {
                        id: previousButton
                        objectName: "device-session-previous"
                        text: L10n.string("上一页")
                        enabled: card.devices.sessionPage > 0
                        onClicked: card.devices.previousSessionPage()
                    }
                    MacButton {
                        objectName: "device-session-next"
                        text: L10n.string("下一页")
                        enabled: card.devices.sessionPage + 1 < card.devices.sessionPageCount
                        onClicked: card.devices.nextSessionPage()
                    }
                }
            }
        }
    }
}
