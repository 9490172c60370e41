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
                         : frame.view.kind === "today" ? todayView : weekView
    }

    Component { id: promptView; StatusPrompt { view: frame.view } }
    Component { id: todayView; TodayView { view: frame.view } }
    Component { id: weekView; WeekView { view: frame.view } }
}
