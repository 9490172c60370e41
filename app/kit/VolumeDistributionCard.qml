import QtQuick
import Hushtally.Kit

// "音量分布": level time in the three exposure bands as one stacked bar and a legend row per band.
CardSurface {
    id: card

    required property QtObject model   // a VolumeDistributionModel
    readonly property color labelColor: card.MacData.hasTextColor ? card.MacData.resolvedTextColor : Theme.slate
    readonly property color lavender: model.tint

    style: "panel"
    tint: lavender
    implicitHeight: column.implicitHeight + 2 * Theme.cardPadding

    Column {
        id: column
        x: Theme.cardPadding; y: Theme.cardPadding
        width: card.width - 2 * Theme.cardPadding
        spacing: 13
        CardHeading { title: card.model.title; tint: card.lavender; height: 17 }
        Item {
            objectName: "volume-bar"
            visible: card.model.hasLevels
            width: parent.width
            height: 6
            Accessible.ignored: true
            Canvas {
                anchors.fill: parent
                onPaint: {
                    const context = getContext("2d");
                    context.reset();
                    context.beginPath();
                    context.roundedRect(0, 0, width, height, height / 2, height / 2);
                    context.clip();
                    let left = 0;
                    for (const band of card.model.bands) {
                        context.fillStyle = band.color;
                        context.fillRect(left, 0, width * band.fraction, height);
                        left += width * band.fraction;
                    }
                }
                onWidthChanged: requestPaint()
            }
        }
        Repeater {
            model: card.model.hasLevels ? card.model.bands : []
            Item {
                required property var modelData
                width: column.width
                height: legendLabel.implicitHeight
                Rectangle {
                    width: 6; height: 6; radius: 3
                    anchors.verticalCenter: parent.verticalCenter
                    color: modelData.color
                }
                Text {
                    id: legendLabel
                    x: 12
                    text: modelData.label
                    textFormat: Text.PlainText
                    color: card.labelColor
                    font.pointSize: Theme.pointSize(Theme.pixelSize("caption"))
                }
                Text {
                    anchors.right: parent.right
                    text: modelData.durationText
                    textFormat: Text.PlainText
                    color: card.labelColor
                    font.family: Theme.figureFamily
                    font.pointSize: Theme.pointSize(Theme.pixelSize("caption"))
                }
            }
        }
        Text {
            visible: !card.model.hasLevels
            text: card.model.emptyText
            textFormat: Text.PlainText
            color: Theme.secondaryLabel
            font.pointSize: Theme.pointSize(Theme.pixelSize("caption"))
        }
    }
}
