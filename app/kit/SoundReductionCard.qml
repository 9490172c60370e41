import QtQuick
import Hushtally.Kit

// "降噪深度走势": the noise reduction of one period, as a summary and two charts sharing one selected
// or pinned time. Loading until the report of the current request is there.
CardSurface {
    id: card

    required property QtObject model   // a SoundReductionCardModel

    readonly property color sky: model.tint
    readonly property color dataColor: card.MacData.hasTextColor ? card.MacData.resolvedTextColor : Theme.secondaryLabel

    objectName: "sound-reduction-card"
    visible: model.shown
    style: "panel"
    tint: sky
    implicitHeight: column.implicitHeight + 2 * Theme.cardPadding

    Column {
        id: column
        x: Theme.cardPadding; y: Theme.cardPadding
        width: card.width - 2 * Theme.cardPadding
        spacing: 12

        CardHeading { title: card.model.title; tint: card.sky; height: 17 }

        Row {
            objectName: "sound-reduction-loading"
            visible: card.model.state === "loading"
            spacing: 8
            Item {
                id: spinner
                width: 14; height: 14
                anchors.verticalCenter: parent.verticalCenter
                Rectangle {
                    anchors.fill: parent
                    radius: 7
                    color: "transparent"
                    border.width: 2
                    border.color: Qt.rgba(1, 1, 1, 0.25)
                }
                Rectangle {
                    width: 4; height: 4; radius: 2
                    x: 5; y: 0
                    color: "white"
                }
                // Only while it can be seen: the card often waits below the fold. Turned in twelve
                // steps a second, so it asks for twelve frames a second and no more.
                rotation: turns.angle
                StepClock {
                    id: turns
                    running: spinner.OnScreen.shown
                }
            }
            Text {
                text: card.model.loadingText
                textFormat: Text.PlainText
                color: Theme.secondaryLabel
                font.pointSize: Theme.pointSize(Theme.pixelSize("caption"))
            }
        }

        Text {
            visible: card.model.state === "empty"
            width: parent.width
            wrapMode: Text.Wrap
            text: card.model.emptyText
            textFormat: Text.PlainText
            color: card.dataColor
            font.pointSize: Theme.pointSize(Theme.pixelSize("body"))
        }

        // The two figures side by side, the second under the first where the card is too narrow
        // for both (German at the smallest window); each wraps on its own past the card's width.
        Flow {
            objectName: "sound-reduction-summary"
            visible: card.model.state === "report"
            width: parent.width
            spacing: 16
            Repeater {
                model: [card.model.averageText, card.model.durationText].filter(t => t.length > 0)
                Text {
                    required property string modelData
                    // A delegate made between frames gets its parent only after its bindings run.
                    width: parent ? Math.min(implicitWidth, parent.width) : implicitWidth
                    wrapMode: Text.Wrap
                    text: modelData
                    textFormat: Text.PlainText
                    color: card.MacData.hasTextColor ? card.MacData.resolvedTextColor : Theme.frost
                    font.family: Theme.figureFamily
                    font.weight: Font.DemiBold
                    font.pointSize: Theme.pointSize(Theme.pixelSize("subheadline"))
                }
            }
        }

        MacCardGrid {
            visible: card.model.state === "report"
            width: parent.width
            columns: [2, 1]
            minimumWidth: 265
            Repeater {
                model: [card.model.ambientPanel, card.model.depthPanel]
                Rectangle {
                    id: panel
                    required property QtObject modelData
                    objectName: modelData.ambient ? "ambient-panel" : "depth-panel"
                    implicitHeight: panelColumn.implicitHeight + 24
                    radius: 12
                    color: Qt.rgba(1, 1, 1, 0.25 * 0.18)
                    Column {
                        id: panelColumn
                        x: 12; y: 12
                        width: panel.width - 24
                        spacing: 8
                        Text {
                            text: panel.modelData.title
                            textFormat: Text.PlainText
                            color: card.MacData.hasTextColor ? card.MacData.resolvedTextColor : Theme.frost
                            font.weight: Font.DemiBold
                            font.pointSize: Theme.pointSize(Theme.pixelSize("subheadline"))
                        }
                        Text {
                            visible: panel.modelData.isEmpty
                            width: parent.width
                            height: 145
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            wrapMode: Text.Wrap
                            text: card.model.ambientEmptyText
                            textFormat: Text.PlainText
                            color: card.dataColor
                            font.pointSize: Theme.pointSize(Theme.pixelSize("caption"))
                        }
                        ChartView {
                            objectName: panel.modelData.ambient ? "ambient-chart" : "depth-chart"
                            visible: !panel.modelData.isEmpty
                            width: parent.width
                            height: 145
                            model: panel.modelData
                            tint: card.sky
                            pointerReadout: card.model.showsPointerReadout
                            hasExternalPin: true
                            externalPin: card.model.selection
                            onPinEdited: pin => card.model.selection = pin
                            onSelectedAt: x => card.model.selection = x
                            Accessible.name: panel.modelData.accessibleLabel
                        }
                        Text {
                            visible: !card.model.showsPointerReadout && !panel.modelData.isEmpty
                            width: parent.width
                            elide: Text.ElideRight
                            text: panel.modelData.detailText
                            textFormat: Text.PlainText
                            color: card.dataColor
                            font.pointSize: Theme.pointSize(Theme.pixelSize("caption"))
                        }
                    }
                }
            }
        }

        Text {
            visible: card.model.state === "report" && card.model.showsPointerReadout
            text: card.model.hint
            textFormat: Text.PlainText
            color: card.dataColor
            font.pointSize: Theme.pointSize(Theme.pixelSize("caption"))
        }
    }
}
