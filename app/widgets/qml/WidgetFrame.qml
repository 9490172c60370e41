import QtQuick
import Hushtally.Widgets

// One widget: its backdrop and, by the entry's state, the kind's view or the status prompt.
Item {
    id: frame
    required property WidgetViewModel view

    AuraPainter {
        visible: frame.view.kind !== "archive"
        anchors.fill: parent
        topColor: frame.view.colors.backgroundTop
        bottomColor: frame.view.colors.backgroundBottom
        upperGlow: frame.view.colors.accentGlow
        lowerGlow: frame.view.colors.lowerGlow
    }

    Loader {
        active: frame.view.kind === "archive"
        anchors.fill: parent
        sourceComponent: ArchiveBackground { view: frame.view }
    }

    Loader {
        anchors.fill: parent
        sourceComponent: frame.view.state !== "content" ? promptView
                         : frame.view.kind === "today" ? todayView
                         : frame.view.kind === "walletCard" ? walletCardView
                         : frame.view.kind === "ranking" ? rankingView
                         : frame.view.kind === "tunerLevel" ? tunerLevelView
                         : frame.view.kind === "month" ? monthView
                         : frame.view.kind === "spotlight" ? spotlightView
                         : frame.view.kind === "todayBand" ? todayBandView
                         : frame.view.kind === "archive" ? archiveView : weekView
    }

    Component { id: promptView; StatusPrompt { view: frame.view } }
    Component { id: todayView; TodayView { view: frame.view } }
    Component { id: weekView; WeekView { view: frame.view } }
    Component { id: walletCardView; WalletCardView { view: frame.view } }
    Component { id: rankingView; RankingView { view: frame.view } }
    Component { id: tunerLevelView; TunerLevelView { view: frame.view } }
    Component { id: monthView; MonthView { view: frame.view } }
    Component { id: spotlightView; SpotlightView { view: frame.view } }
    Component { id: todayBandView; TodayBandView { view: frame.view } }
    Component { id: archiveView; ArchiveView { view: frame.view } }
}
