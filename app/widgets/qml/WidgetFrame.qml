import QtQuick
import Hushtally.Widgets

// One widget: its backdrop and, by the entry's state, the kind's view or the status prompt.
Item {
    id: frame
    required property WidgetViewModel view

    AuraPainter {
        anchors.fill: parent
        topColor: frame.view.colors.backgroundTop
        bottomColor: frame.view.colors.backgroundBottom
        upperGlow: frame.view.colors.accentGlow
        lowerGlow: frame.view.colors.lowerGlow
    }

    Loader {
        anchors.fill: parent
        sourceComponent: frame.view.state !== "content" ? promptView
                         : frame.view.kind === "today" ? todayView
                         : frame.view.kind === "walletCard" ? walletCardView
                         : frame.view.kind === "ranking" ? rankingView
                         : frame.view.kind === "tunerLevel" ? tunerLevelView
                         : frame.view.kind === "month" ? monthView : weekView
    }

    Component { id: promptView; StatusPrompt { view: frame.view } }
    Component { id: todayView; TodayView { view: frame.view } }
    Component { id: weekView; WeekView { view: frame.view } }
    Component { id: walletCardView; WalletCardView { view: frame.view } }
    Component { id: rankingView; RankingView { view: frame.view } }
    Component { id: tunerLevelView; TunerLevelView { view: frame.view } }
    Component { id: monthView; MonthView { view: frame.view } }
}
