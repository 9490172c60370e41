import QtQuick
import Hushtally.Kit

// One day of the calendar's grid as the model describes it: number, short time, tint, ring and the
// stickers in the top-trailing corner. A blank keeps the row's height and nothing else. A day up to
// today is chosen by a click, or by Space or Return once Tab reached it.
Item {
    id: cell

    required property var day
    property var model: null
    property color tint: Theme.ice

    readonly property bool blank: day.blank
    readonly property bool hasStickers: !blank && (day.hasHeadphone || day.moodEmoji !== "")
    readonly property bool hasTextColor: cell.MacData.hasTextColor
    readonly property color textColor: cell.MacData.resolvedTextColor

    objectName: blank ? "" : "calendar-day-" + day.dayNumber
    implicitHeight: 58
    activeFocusOnTab: !blank && !day.future
    Accessible.ignored: blank
    Accessible.role: Accessible.Button
    Accessible.name: blank ? "" : day.label
    Accessible.description: blank ? "" : day.accessibilityValue
    Accessible.selected: !blank && day.selected
    Accessible.selectable: !blank

    Item {
        id: face
        anchors.fill: parent
        visible: !cell.blank
        opacity: !cell.blank && cell.day.future ? 0.4 : 1

        Rectangle {
            objectName: "day-face"
            anchors.fill: parent
            radius: 11
            color: cell.blank || cell.day.tintOpacity <= 0
                   ? "transparent" : Qt.rgba(cell.tint.r, cell.tint.g, cell.tint.b, cell.day.tintOpacity)
            border.width: cell.blank ? 0 : cell.day.ringWidth
            border.color: cell.blank ? "transparent"
                                     : Qt.rgba(cell.tint.r, cell.tint.g, cell.tint.b, cell.day.ringOpacity)
        }
        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: cell.hasStickers ? 7 : 0
            spacing: 3
            Text {
                objectName: "day-number"
                anchors.horizontalCenter: parent.horizontalCenter
                text: cell.blank ? "" : String(cell.day.dayNumber)
                textFormat: Text.PlainText
                color: cell.hasTextColor ? cell.textColor
                                         : !cell.blank && cell.day.today ? cell.tint : Theme.frost
                font.family: Theme.figureFamily
                font.weight: Font.Medium
                font.pointSize: Theme.pointSize(Theme.pixelSize("subheadline"))
            }
            Text {
                objectName: "day-duration"
                anchors.horizontalCenter: parent.horizontalCenter
                text: cell.blank ? "" : cell.day.shortText
                textFormat: Text.PlainText
                color: cell.hasTextColor ? cell.textColor
                                         : !cell.blank && cell.day.hasDuration ? cell.tint : Theme.secondaryLabel
                opacity: !cell.hasTextColor && !cell.blank && !cell.day.hasDuration ? 0.65 : 1
                font.family: Theme.figureFamily
                font.weight: Font.Medium
                font.pointSize: Theme.pointSize(Theme.pixelSize("caption") - 1)
            }
        }
        Row {
            objectName: "day-stickers"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 3
            spacing: -1
            visible: cell.hasStickers
            Accessible.ignored: true
            Item {
                objectName: "headphone-sticker"
                visible: !cell.blank && cell.day.hasHeadphone
                width: 17; height: 17
                rotation: -11
                KitPicture {
                    anchors.fill: parent
                    visible: !cell.blank && cell.day.hasThumbnail
                    // Read again with every new cell list, which comes with every new picture.
                    image: visible && cell.model ? cell.model.stickerImage(cell.day.dayNumber) : undefined
                }
                SymbolImage {
                    anchors.centerIn: parent
                    visible: !cell.blank && !cell.day.hasThumbnail
                    iconName: cell.model ? cell.model.stickerIcon : ""
                    tint: cell.hasTextColor ? cell.textColor : Theme.frost
                    size: Theme.pixelSize("caption")
                }
            }
            Text {
                visible: !cell.blank && cell.day.moodEmoji !== ""
                width: 17; height: 17
                rotation: 9
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: cell.blank ? "" : cell.day.moodEmoji
                textFormat: Text.PlainText
                // In colour, and shrunk to the sticker's square where a face is wider than it.
                font.family: Theme.emojiFamily
                font.pixelSize: 13
                fontSizeMode: Text.Fit
                minimumPixelSize: 8
            }
        }
        TapHandler {
            enabled: !cell.blank && !cell.day.future
            onTapped: if (cell.model) cell.model.selectDay(cell.day.dayNumber)
        }
    }
    FocusRing {
        radius: 11
        onActivated: if (cell.model) cell.model.selectDay(cell.day.dayNumber)
    }
}
