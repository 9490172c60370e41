import QtQuick
import Hushtally.Kit

// "24 小时分布": worn time per hour of the day as bars, with the pointer readout.
CardSurface {
    id: card

    required property QtObject model   // a HourlyDistributionModel

    style: "panel"
    tint: Theme.ice
    implicitHeight: column.implicitHeight + 2 * Theme.cardPadding

    Column {
        id: column
        x: Theme.cardPadding; y: Theme.cardPadding
        width: card.width - 2 * Theme.cardPadding
        spacing: 12
        CardHeading { title: card.model.title; tint: Theme.ice; height: 17 }
        ChartView {
            objectName: "hourly-chart"
            width: parent.width
            height: 115
            model: card.model
            tint: Theme.ice
            Accessible.name: card.model.accessibleLabel
        }
    }
}
