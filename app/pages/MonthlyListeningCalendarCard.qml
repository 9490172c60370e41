import QtQuick
import QtQuick.Controls
import Hushtally.Kit
import Hushtally.Pages

// The monthly calendar card: title and "this month" button, month navigation, the month's total, the
// day grid and the selected day's panel. Every text, figure and flag is the model's.
CardSurface {
    id: card

    required property MacMonthlyListeningCalendar model
    readonly property color tintColor: Theme.ice
    readonly property bool hasTextColor: card.MacData.hasTextColor
    readonly property color textColor: card.MacData.resolvedTextColor
    readonly property real columnWidth: (content.width - 6 * 4) / 7
    // Read once for all the days of a change, not by each of them.
    readonly property var cells: model.cells

    objectName: "calendar-card"
    style: "panel"
    tint: tintColor
    selected: false
    usesLiveBackdrop: false
    implicitHeight: content.implicitHeight + 32

    Column {
        id: content
        x: 16; y: 16
        width: card.width - 32
        spacing: 12

        Item {
            width: parent.width
            height: Math.max(heading.height, returnButton.implicitHeight)
            CardHeading {
                id: heading
                anchors.verticalCenter: parent.verticalCenter
                title: card.model.title
                symbol: card.model.titleIcon
                tint: card.tintColor
            }
            MacButton {
                id: returnButton
                objectName: "calendar-return-to-current"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: card.model.returnTitle
                enabled: card.model.canReturn
                onClicked: card.model.returnToCurrentMonth()
            }
        }

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 12
            MacButton {
                objectName: "calendar-previous"
                anchors.verticalCenter: parent.verticalCenter
                enabled: card.model.canStepBack
                Accessible.name: card.model.previousLabel
                contentItem: SymbolImage { iconName: card.model.previousIcon; tint: Theme.frost; size: 12; opacity: parent.enabled ? 1 : 0.4 }
                onClicked: card.model.stepMonth(-1)
            }
            Text {
                objectName: "calendar-month"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, 160)
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                text: card.model.monthTitle
                textFormat: Text.PlainText
                color: card.hasTextColor ? card.textColor : Theme.frost
                font.family: Theme.figureFamily
                font.weight: Font.DemiBold
                font.pointSize: Theme.pointSize(Theme.pixelSize("body"))
            }
            MacButton {
                objectName: "calendar-next"
                anchors.verticalCenter: parent.verticalCenter
                enabled: card.model.canStepForward
                Accessible.name: card.model.nextLabel
                contentItem: SymbolImage { iconName: card.model.nextIcon; tint: Theme.frost; size: 12; opacity: parent.enabled ? 1 : 0.4 }
                onClicked: card.model.stepMonth(1)
            }
        }

        Column {
            spacing: 4
            Item {
                objectName: "calendar-duration"
                width: card.model.hasTotal ? totalFigure.implicitWidth : dash.implicitWidth
                height: card.model.hasTotal ? totalFigure.implicitHeight : dash.implicitHeight
                Accessible.role: Accessible.StaticText
                Accessible.name: card.model.totalLabel
                Accessible.description: card.model.totalValue
                DurationFigure {
                    id: totalFigure
                    visible: card.model.hasTotal
                    seconds: card.model.total
                    size: 28
                    color: card.hasTextColor ? card.textColor : card.tintColor
                }
                Text {
                    id: dash
                    visible: !card.model.hasTotal
                    text: "\u2014"
                    textFormat: Text.PlainText
                    color: card.hasTextColor ? card.textColor : card.tintColor
                    font.weight: Font.DemiBold
                    font.pointSize: Theme.pointSize(28)
                }
            }
            Text {
                objectName: "calendar-status"
                visible: text !== ""
                text: card.model.statusLine
                textFormat: Text.PlainText
                color: Theme.secondaryLabel
                font.pointSize: Theme.pointSize(Theme.pixelSize("caption"))
            }
        }

        Grid {
            objectName: "calendar-grid"
            columns: 7
            columnSpacing: 4
            rowSpacing: 4
            Repeater {
                model: card.model.weekdays
                Text {
                    required property string modelData
                    objectName: "calendar-weekday"
                    width: card.columnWidth
                    height: implicitHeight + 4
                    horizontalAlignment: Text.AlignHCenter
                    text: modelData
                    textFormat: Text.PlainText
                    color: card.hasTextColor ? card.textColor : Theme.secondaryLabel
                    font.pointSize: Theme.pointSize(Theme.pixelSize("caption"))
                }
            }
            // A cell per day, kept while the month has as many: a day chosen from the keyboard keeps
            // the focus on its cell.
            Repeater {
                model: card.cells.length
                CalendarDayCell {
                    required property int index
                    day: card.cells[index]
                    width: card.columnWidth
                    height: 58
                    model: card.model
                    tint: card.tintColor
                }
            }
        }

        Rectangle {
            objectName: "calendar-selection"
            width: parent.width
            height: panel.implicitHeight + 28
            radius: 16
            color: Qt.rgba(Theme.background.r, Theme.background.g, Theme.background.b, 0.58)
            Column {
                id: panel
                x: 14; y: 14
                width: parent.width - 28
                spacing: 5
                Text {
                    objectName: "calendar-selection-date"
                    text: card.model.selectionDate
                    textFormat: Text.PlainText
                    color: card.hasTextColor ? card.textColor : Theme.frost
                    font.weight: Font.Medium
                    font.pointSize: Theme.pointSize(Theme.pixelSize("subheadline"))
                }
                // The mood's emoji in the emoji font, its words in the text font around it.
                Row {
                    objectName: "calendar-selection-mood"
                    visible: card.model.moodLine !== ""
                    Accessible.role: Accessible.StaticText
                    Accessible.name: card.model.moodLine
                    Repeater {
                        model: [
                            { text: card.model.moodBefore, emoji: false },
                            { text: card.model.moodEmoji, emoji: true },
                            { text: card.model.moodAfter, emoji: false }
                        ]
                        Text {
                            required property var modelData
                            anchors.verticalCenter: parent.verticalCenter
                            visible: text !== ""
                            text: modelData.text
                            textFormat: Text.PlainText
                            color: card.hasTextColor ? card.textColor : Theme.frost
                            font.family: modelData.emoji ? Theme.emojiFamily : Qt.application.font.family
                            font.pointSize: Theme.pointSize(Theme.pixelSize("subheadline"))
                            Accessible.ignored: true
                        }
                    }
                }
                Text {
                    objectName: "calendar-day-status"
                    visible: !card.model.hasDayDuration
                    text: card.model.dayStatus
                    textFormat: Text.PlainText
                    color: Theme.secondaryLabel
                    font.pointSize: Theme.pointSize(Theme.pixelSize("caption"))
                }
                DurationFigure {
                    visible: card.model.hasDayDuration
                    seconds: card.model.dayDuration
                    size: 25
                    color: card.hasTextColor ? card.textColor : card.tintColor
                }
                Text {
                    visible: card.model.hasDayDuration
                    text: card.model.daySummary
                    textFormat: Text.PlainText
                    color: card.hasTextColor ? card.textColor : Theme.secondaryLabel
                    font.pointSize: Theme.pointSize(Theme.pixelSize("caption"))
                }
                Column {
                    visible: card.model.hasDayDuration && card.model.dayRows.length > 0
                    width: parent.width
                    topPadding: 9
                    spacing: 12
                    Repeater {
                        model: card.model.dayRows
                        UsageShareRow {
                            required property var modelData
                            width: panel.width
                            rank: modelData.rank
                            name: modelData.name
                            durationText: modelData.durationText
                            percentText: modelData.percentText
                            share: modelData.share
                            artwork: modelData.artwork
                            iconName: modelData.iconName
                            tint: card.tintColor
                        }
                    }
                }
            }
        }
    }
}
