import QtQuick
import Hushtally.Kit

// One device's worn time and share: picture, name, time, percentage and a share bar. With a rank
// (the Devices page's ranking) the number leads the row.
Item {
    id: row

    property string name
    property QtObject nameModel: null     // a MacHeadphoneNameModel for a known headphone
    property string durationText
    property string percentText
    property real share: 0
    property var rank: undefined
    property color tint: Theme.ice
    property QtObject artwork: null      // a HeadphoneArtworkModel; none for a device that is no headphone
    property string iconName             // the icon of a device without artwork
    property string barLabel

    readonly property color figureColor: row.MacData.hasTextColor ? row.MacData.resolvedTextColor : tint
    readonly property color percentColor: row.MacData.hasTextColor ? row.MacData.resolvedTextColor : Theme.slate
    readonly property color nameColor: row.MacData.hasTextColor ? row.MacData.resolvedTextColor : Theme.frost

    implicitHeight: Math.max(36, details.implicitHeight)
    Accessible.role: Accessible.StaticText
    Accessible.name: [name, durationText, percentText].join(", ")

    Text {
        id: rankText
        visible: row.rank !== undefined
        width: row.rank !== undefined ? Math.max(14, implicitWidth) : 0
        anchors.verticalCenter: parent.verticalCenter
        text: row.rank !== undefined ? String(row.rank) : ""
        textFormat: Text.PlainText
        color: row.figureColor
        font.family: Theme.figureFamily
        font.weight: Font.DemiBold
        font.pointSize: Theme.pointSize(Theme.pixelSize("caption"))
    }
    HeadphoneArtworkView {
        id: picture
        objectName: "usage-artwork"
        x: row.rank !== undefined ? rankText.width + 11 : 0
        anchors.verticalCenter: parent.verticalCenter
        width: 32; height: 36
        model: row.artwork
        fallbackIcon: row.iconName
        fallbackColor: row.percentColor
        Accessible.ignored: true
    }
    Column {
        id: details
        x: picture.x + picture.width + 11
        width: row.width - x
        anchors.verticalCenter: parent.verticalCenter
        spacing: 5
        Item {
            width: parent.width
            height: Math.max(nameLoader.height, durationLabel.implicitHeight)
            Loader {
                id: nameLoader
                width: Math.max(0, parent.width - figures.width - 8)
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: row.nameModel ? liveName : plainName
            }
            Row {
                id: figures
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                Text {
                    id: durationLabel
                    text: row.durationText
                    textFormat: Text.PlainText
                    color: row.figureColor
                    font.family: Theme.figureFamily
                    font.pointSize: Theme.pointSize(Theme.pixelSize("caption"))
                }
                Text {
                    text: row.percentText
                    textFormat: Text.PlainText
                    color: row.percentColor
                    font.family: Theme.figureFamily
                    font.pointSize: Theme.pointSize(Theme.pixelSize("caption"))
                }
            }
        }
        Item {
            objectName: "share-bar"
            width: parent.width
            height: 5
            Accessible.role: Accessible.ProgressBar
            Accessible.name: row.barLabel
            Rectangle {
                anchors.fill: parent
                radius: 2.5
                color: Qt.rgba(row.tint.r, row.tint.g, row.tint.b, 0.12)
            }
            Rectangle {
                width: parent.width * Math.max(0, Math.min(1, row.share))
                height: parent.height
                radius: 2.5
                color: Qt.rgba(row.tint.r, row.tint.g, row.tint.b, 0.75)
            }
        }
    }

    Component {
        id: plainName
        Text {
            text: row.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: row.nameColor
            font.weight: Font.Medium
            font.pointSize: Theme.pointSize(Theme.pixelSize("subheadline"))
        }
    }
    Component {
        id: liveName
        MacHeadphoneName {
            model: row.nameModel
            tint: row.nameColor
        }
    }
}
