import QtQuick
import Hushtally.Kit

// A trend chart on a panel card with its heading.
CardSurface {
    id: card

    required property QtObject model   // a TrendChartModel
    property string title
    property string symbol
    property color chartTint: Theme.ice

    style: "panel"
    tint: card.chartTint
    implicitHeight: column.implicitHeight + 2 * Theme.cardPadding

    Column {
        id: column
        x: Theme.cardPadding; y: Theme.cardPadding
        width: card.width - 2 * Theme.cardPadding
        spacing: 12
        CardHeading { title: card.title; symbol: card.symbol; tint: card.chartTint; height: 17 }
        TrendChart { width: parent.width; height: 138; model: card.model; tint: card.chartTint }
    }
}
