import QtQuick
import Hushtally.Kit
import Hushtally.Pages

// The Today page: the headline, the day's timeline, the overview tiles, the usage and volume cards,
// the sound-reduction card, the running total and the time of the latest record. Everything shown is
// the TodayView's; this file only lays it out.
MacPage {
    id: page

    required property TodayView today
    readonly property color footerColor: page.MacData.hasTextColor ? page.MacData.resolvedTextColor : Theme.secondaryLabel

    objectName: "today-page"
    wallpaper: today.wallpaper
    MacData.textColor: today.dataTextColor
    // The view may go first when the window closes.
    onEnabledChanged: if (today) today.setEnabled(enabled)

    // Nothing until the first preview: the window may show the page a moment before handing it one.
    Loader {
        objectName: "today-content"
        width: page.columnWidth
        active: page.today.hasPreview
        sourceComponent: Column {
            spacing: 24

            // The headline and the timeline come with the page; each card below them a frame later
            // than the one before, so that no turn of the window's thread makes the whole page.
            PageStages {
                id: stages
                visible: false
                count: 6
            }

            TodayHeadline {
                width: page.columnWidth
                today: page.today
            }

            ListeningTimelineCard {
                width: page.columnWidth
                model: page.today.timeline
            }

            PagePart {
                active: stages.stage >= 2
                sourceComponent: Column {
                    width: page.columnWidth
                    spacing: 11
                    Text {
                        text: page.today.overviewTitle
                        textFormat: Text.PlainText
                        color: page.MacData.hasTextColor ? page.MacData.resolvedTextColor : "white"
                        font.pointSize: Theme.pointSize(Theme.pixelSize("body") + 3)
                        font.weight: Font.Bold
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    MacCardGrid {
                        objectName: "today-tiles"
                        width: parent.width
                        columns: [4, 2, 1]
                        Repeater {
                            model: page.today.tiles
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
                }
            }

            PagePart {
                active: stages.stage >= 3
                sourceComponent: MacCardGrid {
                    width: page.columnWidth
                    columns: [2, 1]
                    minimumWidth: 265
                    DeviceUsageCard { objectName: "today-usage"; model: page.today.usage }
                    VolumeDistributionCard { objectName: "today-volume"; model: page.today.volume }
                }
            }

            PagePart {
                active: stages.stage >= 4
                sourceComponent: SoundReductionCard {
                    width: page.columnWidth
                    model: page.today.soundReduction
                }
            }

            PagePart {
                active: stages.stage >= 5
                sourceComponent: CardSurface {
                    id: cumulativeCard
                    objectName: "today-cumulative"
                    width: page.columnWidth
                    style: "panel"
                    tint: Theme.ice
                    implicitHeight: cumulative.implicitHeight + 2 * Theme.cardPadding
                    Column {
                        id: cumulative
                        x: Theme.cardPadding; y: Theme.cardPadding
                        width: cumulativeCard.width - 2 * Theme.cardPadding
                        spacing: 12
                        CardHeading { title: page.today.cumulativeTitle; symbol: page.today.cumulativeIcon; tint: Theme.ice; height: 17 }
                        TrendChart { width: parent.width; height: 135; model: page.today.cumulative; tint: Theme.ice }
                    }
                }
            }

            PagePart {
                active: stages.stage >= 6
                // A loader without its row takes no room in the column.
                visible: page.today.hasFooter
                sourceComponent: Row {
                    objectName: "today-footer"
                    spacing: 5
                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        iconName: page.today.footerIcon
                        tint: page.footerColor
                        size: 12
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: page.today.footerText
                        textFormat: Text.PlainText
                        color: page.footerColor
                        font.pointSize: Theme.pointSize(Theme.pixelSize("caption"))
                    }
                }
            }
        }
    }
}
