import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
import Hushtally.Kit
import Hushtally.Pages

// Today's date and mood, the total with its sources, and the day's most-used headphone as one button.
Item {
    id: headline

    required property TodayView today
    readonly property color secondaryColor: headline.MacData.hasTextColor ? headline.MacData.resolvedTextColor : Theme.secondaryLabel
    readonly property color primaryColor: headline.MacData.hasTextColor ? headline.MacData.resolvedTextColor : "white"
    readonly property color chipColor: headline.MacData.hasTextColor ? headline.MacData.resolvedTextColor : Theme.slate

    implicitHeight: Math.max(168, texts.implicitHeight, headphone.visible ? headphone.implicitHeight : 0)

    Column {
        id: texts
        width: headline.width - (headphone.visible ? headphone.width + 22 : 0)
        anchors.verticalCenter: parent.verticalCenter
        spacing: 9

        Row {
            spacing: 8
            Text {
                objectName: "today-date"
                anchors.verticalCenter: parent.verticalCenter
                text: headline.today.dateLine
                textFormat: Text.PlainText
                color: headline.secondaryColor
                font.pointSize: Theme.pointSize(Theme.pixelSize("subheadline"))
            }
            Text {
                objectName: "today-mood"
                anchors.verticalCenter: parent.verticalCenter
                visible: headline.today.moodEmoji !== ""
                text: headline.today.moodEmoji
                textFormat: Text.PlainText
                font.family: Theme.emojiFamily
                font.pointSize: Theme.pointSize(Theme.pixelSize("subheadline"))
                Accessible.name: headline.today.moodLabel
            }
        }
        Text {
            text: headline.today.heading
            textFormat: Text.PlainText
            color: headline.primaryColor
            font.pointSize: Theme.pointSize(Theme.pixelSize("body") + 2)
            font.weight: Font.DemiBold
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        DurationFigure {
            objectName: "today-total"
            seconds: headline.today.total
            size: 50
            maximumWidth: texts.width
            color: headline.MacData.hasTextColor ? headline.MacData.resolvedTextColor : Theme.ice
        }
        // The chips in one row when it fits the column, else one under the other.
        Item {
            width: parent.width
            height: chips.height
            Row {
                id: measure
                height: 0
                opacity: 0
                spacing: 14
                Repeater {
                    model: headline.today.chips
                    TodayChip { required property var modelData; chip: modelData; textColor: headline.chipColor }
                }
            }
            Grid {
                id: chips
                objectName: "today-chips"
                readonly property bool inRow: measure.implicitWidth <= parent.width
                columns: inRow ? Math.max(1, headline.today.chips.length) : 1
                columnSpacing: 14
                rowSpacing: 5
                verticalItemAlignment: Grid.AlignVCenter
                Repeater {
                    model: headline.today.chips
                    TodayChip { required property var modelData; chip: modelData; textColor: headline.chipColor }
                }
            }
        }
    }

    Item {
        id: headphone
        objectName: "today-top-headphone"
        visible: headline.today.hasTopHeadphone
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(122, stack.implicitWidth)
        height: stack.implicitHeight
        implicitHeight: stack.implicitHeight
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: headline.today.topHeadphoneHelp
        Accessible.onPressAction: headline.today.openTopHeadphone()

        // The whole rectangle is the button, the space around the picture included.
        TapHandler { onTapped: headline.today.openTopHeadphone() }
        HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
        ToolTip.visible: hover.hovered
        ToolTip.text: headline.today.topHeadphoneHelp
        ToolTip.delay: 600
        FocusRing {
            radius: 12
            onActivated: headline.today.openTopHeadphone()
        }

        Column {
            id: stack
            width: parent.width
            spacing: 4
            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 105; height: 100
                // The glow in the headphone's aura colour.
                Shape {
                    anchors.centerIn: parent
                    width: 150; height: 145
                    ShapePath {
                        strokeColor: "transparent"
                        fillGradient: RadialGradient {
                            centerX: 75; centerY: 72.5; centerRadius: 72
                            focalX: 75; focalY: 72.5
                            GradientStop { position: 0; color: Qt.rgba(headline.today.topHeadphoneGlow.r, headline.today.topHeadphoneGlow.g, headline.today.topHeadphoneGlow.b, 0.4) }
                            GradientStop { position: 1; color: "transparent" }
                        }
                        PathAngleArc { centerX: 75; centerY: 72.5; radiusX: 75; radiusY: 72.5; sweepAngle: 360 }
                    }
                }
                HeadphoneArtworkView {
                    objectName: "today-top-artwork"
                    anchors.fill: parent
                    model: headline.today.topHeadphoneArtwork
                }
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: headline.today.topHeadphoneCaption
                textFormat: Text.PlainText
                color: headline.secondaryColor
                font.pointSize: Theme.pointSize(Theme.pixelSize("caption") - 1)
            }
            Loader {
                objectName: "today-top-name"
                anchors.horizontalCenter: parent.horizontalCenter
                active: headline.today.topHeadphoneName !== null
                width: Math.min(implicitWidth, stack.width)
                sourceComponent: liveName
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: headline.today.topHeadphoneName === null
                width: Math.min(implicitWidth, stack.width)
                text: headline.today.topHeadphoneTitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: headline.primaryColor
                font.pointSize: Theme.pointSize(Theme.pixelSize("caption"))
                font.weight: Font.DemiBold
            }
        }
    }

    Component {
        id: liveName
        MacHeadphoneName {
            model: headline.today.topHeadphoneName
            tint: headline.primaryColor
        }
    }
}
