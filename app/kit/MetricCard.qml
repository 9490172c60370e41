import QtQuick
import Hushtally.Kit

// A metric tile: heading, one reading (a duration or a formatted value with its unit), the last five
// bars and a two-line detail, on a metric card surface.
CardSurface {
    id: card

    property string title
    property url icon
    property string symbol  // a theme icon name, instead of `icon`
    property bool isDuration: false
    property var seconds: undefined          // a number, or undefined for no value
    property string value
    property string unit
    property string detail
    property var bars: []

    style: "metric"
    implicitWidth: 172
    implicitHeight: Math.max(Theme.metricHeight, column.implicitHeight + 2 * Theme.cardPadding)
    Accessible.name: title

    readonly property color readingColor: card.MacData.hasTextColor ? card.MacData.resolvedTextColor : card.tint

    Column {
        id: column
        x: Theme.cardPadding; y: Theme.cardPadding
        width: card.width - 2 * Theme.cardPadding
        spacing: 8

        CardHeading { title: card.title; icon: card.icon; symbol: card.symbol; tint: card.tint; height: 17 }

        Item {
            width: parent.width
            height: 28
            Loader {
                id: reading
                // The reading keeps the row; the bars take what is left after a 3-pixel gap.
                readonly property real available: parent.width - (miniBars.visible ? miniBars.width + 3 : 0)
                anchors.bottom: parent.bottom
                sourceComponent: card.isDuration && card.seconds !== undefined ? durationReading : textReading
            }
            MiniBars {
                id: miniBars
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                visible: card.bars.length > 0
                values: card.bars
                tint: card.tint
            }
        }

        Text {
            objectName: "metric-detail"
            width: parent.width
            // Room for two lines in every tile, so that tiles of a row line up; at least what two
            // lines of this text take, or Qt elides the first line of a detail that wraps.
            height: Math.max(2 * fontMetrics.lineSpacing, implicitHeight)
            text: card.detail
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: card.MacData.hasTextColor ? card.MacData.resolvedTextColor : Theme.slate
            font.pointSize: Theme.pointSize(Theme.pixelSize("caption"))
            Accessible.ignored: card.detail === ""
            FontMetrics { id: fontMetrics; font.pointSize: Theme.pointSize(Theme.pixelSize("caption")) }
        }
    }

    Component {
        id: durationReading
        DurationFigure { seconds: card.seconds; size: 24; color: card.readingColor; maximumWidth: reading.available }
    }
    Component {
        id: textReading
        Row {
            spacing: 4
            width: Math.min(implicitWidth, reading.available)
            Text {
                id: number
                width: Math.min(implicitWidth, reading.available - (unitText.visible ? unitText.implicitWidth + 4 : 0))
                text: card.isDuration ? "—" : card.value
                textFormat: Text.PlainText
                color: card.readingColor
                font.family: Theme.figureFamily
                font.pointSize: Theme.pointSize(24)
                font.weight: Font.DemiBold
                fontSizeMode: Text.HorizontalFit
                minimumPointSize: Theme.pointSize(24 * 0.76)
            }
            Text {
                id: unitText
                anchors.baseline: number.baseline
                visible: !card.isDuration && card.unit !== ""
                text: card.unit
                textFormat: Text.PlainText
                color: card.MacData.hasTextColor ? card.MacData.resolvedTextColor : Theme.secondaryLabel
                font.pointSize: Theme.pointSize(Theme.pixelSize("caption"))
                font.weight: Font.Medium
            }
        }
    }
}
