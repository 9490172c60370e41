import QtQuick
import QtQuick.Controls
import Hushtally.Kit
import Hushtally.Pages

// The Stats page: the header, the period card (or its progress or failure), the personal records, the
// chart cards, the sound-reduction card and, last, the monthly calendar's section. Everything shown is
// the StatsView's; this file only lays it out.
MacPage {
    id: page

    required property StatsView stats
    readonly property color secondaryColor: page.MacData.hasTextColor ? page.MacData.resolvedTextColor : Theme.secondaryLabel
    // The last section, where the monthly calendar card goes.
    readonly property Item calendarSection: content.item ? content.item.calendarSection : null
    // Kept apart from the view's other properties: the chart cards below are made again only when
    // these values change, not on every new figure.
    readonly property bool reportShown: stats.hasReport
    readonly property int chartsKey: stats.chartsId
    readonly property bool volumeTrendShown: stats.hasVolumeTrend

    objectName: "stats-page"
    wallpaper: stats.wallpaper
    MacData.textColor: stats.dataTextColor
    // The host's flag: a hidden page runs no analysis. The view may go first when the window closes.
    onEnabledChanged: if (stats) stats.setEnabled(enabled)
    Component.onCompleted: stats.setEnabled(enabled)

    // Nothing until the first preview.
    Loader {
        id: content
        objectName: "stats-content"
        width: page.columnWidth
        active: page.stats.hasPreview
        sourceComponent: Column {
            property alias calendarSection: calendarSection
            spacing: 24

            // The header and the report area come with the page; each section below them a frame
            // later than the one before, so that no turn of the window's thread makes the whole page.
            PageStages {
                id: stages
                visible: false
                count: 9
            }

            StatsHeader {
                objectName: "stats-header"
                width: page.columnWidth
                stats: page.stats
            }

            // The report area: the report on screen, else the failure of this request, else progress.
            StatsPeriodCard {
                visible: page.stats.hasReport
                width: page.columnWidth
                stats: page.stats
            }
            Text {
                objectName: "stats-failure"
                visible: !page.stats.hasReport && page.stats.showsFailure
                width: page.columnWidth
                text: page.stats.texts.failure
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: page.secondaryColor
                font.pointSize: Theme.pointSize(Theme.pixelSize("body"))
            }
            Item {
                objectName: "stats-progress"
                visible: !page.stats.hasReport && !page.stats.showsFailure
                width: page.columnWidth
                height: 220
                Column {
                    anchors.centerIn: parent
                    spacing: 10
                    ProgressSpinner {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 32; height: 32
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: page.stats.texts.progress
                        textFormat: Text.PlainText
                        color: page.secondaryColor
                        font.pointSize: Theme.pointSize(Theme.pixelSize("subheadline"))
                    }
                }
            }

            PagePart {
                active: stages.stage >= 2
                visible: page.stats.hasHighlights
                sourceComponent: StatsHighlightsSection {
                    width: page.columnWidth
                    stats: page.stats
                }
            }

            // The chart cards start afresh (hover and pins dropped) when the range on screen changes.
            Repeater {
                model: page.reportShown ? [page.chartsKey] : []
                PagePart {
                    required property var modelData
                    active: stages.stage >= 3
                    sourceComponent: HourlyDistributionCard { objectName: "stats-hourly"; width: page.columnWidth; model: page.stats.hourly }
                }
            }
            PagePart {
                active: page.reportShown && stages.stage >= 4
                visible: active
                sourceComponent: DeviceUsageCard { objectName: "stats-usage"; width: page.columnWidth; model: page.stats.usage }
            }
            PagePart {
                active: page.reportShown && stages.stage >= 5
                visible: active
                sourceComponent: VolumeDistributionCard { objectName: "stats-volume"; width: page.columnWidth; model: page.stats.volume }
            }
            Repeater {
                model: page.reportShown && page.volumeTrendShown ? [page.chartsKey] : []
                PagePart {
                    required property var modelData
                    active: stages.stage >= 6
                    sourceComponent: StatsTrendCard {
                        objectName: "stats-volume-trend"
                        width: page.columnWidth
                        model: page.stats.volumeTrend
                        title: page.stats.texts.volumeTrend
                        symbol: page.stats.texts.volumeIcon
                        chartTint: page.stats.texts.sky
                    }
                }
            }
            Repeater {
                model: page.reportShown ? [page.chartsKey] : []
                PagePart {
                    required property var modelData
                    active: stages.stage >= 7
                    sourceComponent: StatsTrendCard {
                        objectName: "stats-cumulative"
                        width: page.columnWidth
                        model: page.stats.cumulative
                        title: page.stats.texts.cumulative
                        symbol: page.stats.texts.cumulativeIcon
                    }
                }
            }

            PagePart {
                active: stages.stage >= 8
                sourceComponent: SoundReductionCard {
                    width: page.columnWidth
                    model: page.stats.soundReduction
                }
            }

            // The monthly listening calendar card, when the page has one.
            Item {
                id: calendarSection
                objectName: "stats-calendar-section"
                width: page.columnWidth
                height: childrenRect.height

                PagePart {
                    width: parent.width
                    active: page.stats.calendar !== null && stages.stage >= 9
                    sourceComponent: MonthlyListeningCalendarCard {
                        width: page.columnWidth
                        model: page.stats.calendar
                    }
                }
            }
        }
    }
}
