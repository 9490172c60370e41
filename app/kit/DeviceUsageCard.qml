import QtQuick
import Hushtally.Kit

// "耳机使用情况": every device worn in the summary, longest first; known headphones open their page
// when the page offers that, by a click or by Space or Return once Tab reached them.
CardSurface {
    id: card

    required property QtObject model   // a DeviceUsageCardModel

    style: "panel"
    tint: sky
    readonly property color sky: model.tint
    implicitHeight: column.implicitHeight + 2 * Theme.cardPadding

    Column {
        id: column
        x: Theme.cardPadding; y: Theme.cardPadding
        width: card.width - 2 * Theme.cardPadding
        spacing: 14
        CardHeading { title: card.model.title; tint: card.sky; height: 17 }
        Text {
            visible: card.model.rows.length === 0
            text: card.model.emptyText
            textFormat: Text.PlainText
            color: Theme.secondaryLabel
            font.pointSize: Theme.pointSize(Theme.pixelSize("caption"))
        }
        Repeater {
            model: card.model.rows
            UsageShareRow {
                required property var modelData
                width: column.width
                name: modelData.name
                nameModel: modelData.nameModel
                durationText: modelData.durationText
                percentText: modelData.percentText
                share: modelData.share
                artwork: modelData.artwork
                iconName: modelData.iconName
                tint: card.sky
                barLabel: card.model.barLabel
                objectName: modelData.isButton ? "usage-row" : ""
                activeFocusOnTab: modelData.isButton
                Accessible.role: modelData.isButton ? Accessible.Button : Accessible.StaticText
                FocusRing { onActivated: card.model.open(modelData.key) }
                TapHandler {
                    enabled: modelData.isButton
                    onTapped: card.model.open(modelData.key)
                }
                HoverHandler {
                    enabled: modelData.isButton
                    cursorShape: Qt.PointingHandCursor
                }
            }
        }
    }
}
