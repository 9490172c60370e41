import QtQuick
import QtQuick.Controls
import Hushtally.Kit
import Hushtally.Pages

// The column of the headphone in focus: the hero card, then, with local history, its history cards
// (or the progress line while they are computed) and its sessions of the period.
Column {
    id: detail

    required property DevicesView devices
    // The sessions card: what the session list's page buttons scroll to.
    readonly property Item sessionsAnchor: sessionsLoader.item

    spacing: Theme.cardSpacing

    CardSurface {
        id: hero
        objectName: "device-hero"
        width: detail.width
        style: "headphoneHero"
        tint: detail.devices.accent
        implicitHeight: Math.max(154, heroRow.implicitHeight + 2 * Theme.cardPadding)

        Item {
            id: heroRow
            x: Theme.cardPadding; y: Theme.cardPadding
            width: hero.width - 2 * Theme.cardPadding
            height: hero.height - 2 * Theme.cardPadding
            implicitHeight: Math.max(lines.implicitHeight, 116)

            Column {
                id: lines
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, parent.width - artwork.width - 12)
                spacing: 9

                Loader {
                    objectName: "device-detail-name"
                    width: parent.width
                    sourceComponent: detail.devices.heroName ? liveName : plainName
                    Component {
                        id: liveName
                        MacHeadphoneName { model: detail.devices.heroName; tint: "white"; width: lines.width }
                    }
                    Component {
                        id: plainName
                        Text {
                            text: detail.devices.shownName
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: "white"
                            font.pointSize: Theme.pointSize(17)
                            font.weight: Font.Bold
                        }
                    }
                }
                Column {
                    visible: detail.devices.heroState === "report"
                    spacing: 4
                    DurationFigure {
                        objectName: "device-hero-figure"
                        seconds: detail.devices.heroSeconds
                        size: 34
                        maximumWidth: lines.width
                        color: Theme.frost
                    }
                    Text {
                        text: detail.devices.heroShareText
                        textFormat: Text.PlainText
                        color: Theme.secondaryLabel
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        width: lines.width
                        font.pointSize: Theme.pointSize(Theme.pixelSize("subheadline"))
                    }
                }
                Text {
                    objectName: "device-hero-waiting"
                    visible: detail.devices.heroState === "waiting"
                    text: L10n.string("正在整理记录…")
                    textFormat: Text.PlainText
                    color: Theme.secondaryLabel
                    font.pointSize: Theme.pointSize(Theme.pixelSize("subheadline"))
                }
                Column {
                    objectName: "device-hero-unsynced"
                    visible: detail.devices.heroState === "unsynced"
                    spacing: 4
                    Text {
                        text: L10n.string("历史记录未同步")
                        textFormat: Text.PlainText
                        color: Theme.secondaryLabel
                        font.pointSize: Theme.pointSize(Theme.pixelSize("body"))
                        font.weight: Font.DemiBold
                    }
                    Text {
                        text: L10n.string("已同步这副耳机的设置。")
                        textFormat: Text.PlainText
                        color: Theme.secondaryLabel
                        font.pointSize: Theme.pointSize(Theme.pixelSize("subheadline"))
                    }
                }
                Text {
                    visible: detail.devices.isMacOutput
                    text: L10n.string("Mac 输出")
                    textFormat: Text.PlainText
                    color: Theme.secondaryLabel
                    font.pointSize: Theme.pointSize(Theme.pixelSize("caption"))
                }
            }
            HeadphoneArtworkView {
                id: artwork
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 114; height: 116
                model: detail.devices.heroArtwork
            }
        }
    }

    // Rebuilt for every headphone, so that no pinned chart value carries over to another one; made
    // beside the window's frames, not in the turn that brings the analysis.
    PagePart {
        id: historyLoader
        objectName: "device-history"
        width: detail.width
        active: detail.devices.showsDetail
        property string headphone: detail.devices.shownID
        onHeadphoneChanged: if (active) { active = false; active = Qt.binding(() => detail.devices.showsDetail) }
        sourceComponent: detail.devices.historyReady ? historyCards : historyProgress
    }
    Component {
        id: historyProgress
        Item {
            objectName: "device-history-progress"
            width: detail.width
            height: 70
            Row {
                anchors.centerIn: parent
                spacing: 8
                ProgressSpinner { width: 20; height: 20; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: L10n.string("正在整理历史统计…")
                    textFormat: Text.PlainText
                    color: Theme.secondaryLabel
                    font.pointSize: Theme.pointSize(Theme.pixelSize("subheadline"))
                }
            }
        }
    }
    Component {
        id: historyCards
        DeviceHistoryCards { width: detail.width; devices: detail.devices }
    }

    PagePart {
        id: sessionsLoader
        width: detail.width
        active: detail.devices.showsDetail
        sourceComponent: DeviceSessionList { width: detail.width; devices: detail.devices }
    }
}
