import QtQuick
import QtQuick.Controls
import Hushtally.Kit
import Hushtally.Pages

// One headphone's history: six figures, the 30-day trend, the hours of the day and the playback
// devices it was used with, ranked by time.
Column {
    id: cards

    required property DevicesView devices
    readonly property color pale: devices.paleAccent
    // What a ranking row shows in the moment between a shorter list and the row's going.
    readonly property var noRankingRow: ({key: "", name: "", durationText: "", percentText: "", share: 0, iconName: "",
                                          tooltip: "", accessibleName: ""})

    spacing: Theme.cardSpacing

    // Each card is made on its own, so that no one turn of the window's thread makes them all.
    MacCardGrid {
        objectName: "device-history-tiles"
        width: cards.width
        columns: [3, 2, 1]
        Repeater {
            model: cards.devices.tiles
            MetricCard {
                required property var modelData
                title: modelData.title
                symbol: modelData.iconName
                isDuration: modelData.isDuration
                seconds: modelData.seconds
                value: modelData.value
                unit: modelData.unit
                detail: modelData.detail
                tint: modelData.tint
                bars: modelData.bars
            }
        }
    }

    PagePart {
        sourceComponent: CardSurface {
            id: trendCard
            objectName: "device-trend"
            width: cards.width
            style: "panel"
            tint: cards.pale
            implicitHeight: trendColumn.implicitHeight + 2 * Theme.cardPadding
            Column {
                id: trendColumn
                x: Theme.cardPadding; y: Theme.cardPadding
                width: trendCard.width - 2 * Theme.cardPadding
                spacing: 12
                CardHeading {
                    title: L10n.string("近 30 天聆听趋势")
                    symbol: cards.devices.icon("chart.line.uptrend.xyaxis")
                    tint: cards.pale
                    height: 17
                }
                TrendChart { width: parent.width; height: 125; model: cards.devices.trend; tint: cards.pale }
            }
        }
    }

    PagePart {
        sourceComponent: HourlyDistributionCard { width: cards.width; model: cards.devices.hourly }
    }

    PagePart {
        visible: cards.devices.rankingRows.length > 0
        sourceComponent: CardSurface {
            id: rankingCard
            objectName: "device-ranking"
            width: cards.width
            style: "panel"
            tint: cards.pale
            implicitHeight: visible ? rankingColumn.implicitHeight + 2 * Theme.cardPadding : 0
            height: implicitHeight
            Column {
                id: rankingColumn
                x: Theme.cardPadding; y: Theme.cardPadding
                width: rankingCard.width - 2 * Theme.cardPadding
                spacing: 10
                CardHeading {
                    title: L10n.string("播放设备排行")
                    symbol: cards.devices.icon("laptopcomputer.and.iphone")
                    tint: cards.pale
                    height: 17
                }
                // A row per device, kept while there are as many: a rename changes a row's texts,
                // and the pencil that opened the sheet is there to take the keys back.
                Repeater {
                    model: cards.devices.rankingRows.length
                    Item {
                        id: rankingRow
                        required property int index
                        readonly property var modelData: cards.devices.rankingRows[index] ?? cards.noRankingRow
                        width: rankingColumn.width
                        height: Math.max(share.implicitHeight, 36)
                        UsageShareRow {
                            id: share
                            width: parent.width - pencil.width - 10
                            anchors.verticalCenter: parent.verticalCenter
                            name: rankingRow.modelData.name
                            durationText: rankingRow.modelData.durationText
                            percentText: rankingRow.modelData.percentText
                            share: rankingRow.modelData.share
                            iconName: rankingRow.modelData.iconName
                            tint: cards.pale
                        }
                        Item {
                            id: pencil
                            objectName: "renamePlaybackDevice"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            width: 27; height: 27
                            activeFocusOnTab: true
                            Accessible.role: Accessible.Button
                            Accessible.name: rankingRow.modelData.accessibleName
                            Accessible.onPressAction: cards.devices.editPlaybackDevice(rankingRow.modelData.key)
                            SymbolImage {
                                anchors.centerIn: parent
                                iconName: cards.devices.icon("pencil")
                                tint: Theme.secondaryLabel
                                size: 12
                            }
                            TapHandler { onTapped: cards.devices.editPlaybackDevice(rankingRow.modelData.key) }
                            FocusRing { onActivated: cards.devices.editPlaybackDevice(rankingRow.modelData.key) }
                            HoverHandler { id: pencilHover }
                            PlainToolTip { visible: pencilHover.hovered; text: rankingRow.modelData.tooltip }
                        }
                    }
                }
            }
        }
    }
}
