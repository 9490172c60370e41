import QtQuick
import QtQuick.Controls
import Hushtally.Kit
import Hushtally.Pages

// The Devices page: the header with the period control, and for the headphone in focus the carousel
// beside its detail (wide) or above it (compact). Everything shown is the DevicesView's; this file
// lays it out and scrolls the sessions card into view when the list asks.
Item {
    id: page

    required property DevicesView devices
    readonly property real contentWidth: devices.contentWidth(width)
    readonly property var arrangement: devices.arrangement(contentWidth, Math.max(0, height - content.y))
    readonly property bool wide: arrangement.wide
    // The Flickable that scrolls the detail: its own column when wide, the whole arrangement when compact.
    readonly property Flickable detailFlickable: wide ? (wideLoader.item ? wideLoader.item.flickable : null) : compactLoader.item

    objectName: "devices-page"
    // A host may change the page's enabled state while it makes the page, before `devices` is set,
    // and the view may go first when the window closes; completion tells the view the state it has.
    onEnabledChanged: if (devices) devices.setEnabled(enabled)
    Component.onCompleted: devices.setEnabled(enabled)

    Connections {
        target: page.devices
        function onRevealSessions() { page.revealSessions() }
    }

    // The sessions card's top at the top of the scrolling area, clamped, without animation.
    function revealSessions() {
        const flickable = detailFlickable
        if (!flickable) return
        const anchor = flickable.sessionsAnchor
        if (!anchor) return
        const top = anchor.mapToItem(flickable.contentItem, 0, 0).y
        const maximum = Math.max(0, flickable.contentHeight - flickable.height)
        flickable.contentY = Math.min(Math.max(0, top), maximum)
    }

    Column {
        id: column
        x: (page.width - page.contentWidth) / 2
        y: 23
        width: page.contentWidth
        spacing: 24

        Item {
            id: header
            width: parent.width
            height: Math.max(titleBlock.height, periodControl.height)
            Column {
                id: titleBlock
                anchors.bottom: parent.bottom
                width: Math.max(0, parent.width - periodControl.width - 12)
                spacing: 5
                Text {
                    text: L10n.string("你的耳机")
                    textFormat: Text.PlainText
                    color: "white"
                    font.pointSize: Theme.pointSize(26)
                    font.weight: Font.Bold
                    wrapMode: Text.Wrap
                    width: parent.width
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text {
                    objectName: "devices-subtitle"
                    text: page.devices.subtitle
                    textFormat: Text.PlainText
                    color: Theme.secondaryLabel
                    font.pointSize: Theme.pointSize(Theme.pixelSize("subheadline"))
                    wrapMode: Text.Wrap
                    width: parent.width
                }
            }
            DevicePeriodControl {
                id: periodControl
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                devices: page.devices
            }
        }

        Item {
            id: content
            width: parent.width
            height: page.height - column.y - header.height - column.spacing - 12

            // No headphone at all: nothing to show but the way to the settings.
            Column {
                objectName: "devices-empty"
                visible: !page.devices.hasHeadphone
                anchors.centerIn: parent
                width: Math.min(parent.width, 360)
                spacing: 10
                SymbolImage {
                    anchors.horizontalCenter: parent.horizontalCenter
                    iconName: page.devices.icon("headphones")
                    tint: Theme.secondaryLabel
                    size: 40
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: L10n.string("暂无耳机")
                    textFormat: Text.PlainText
                    color: "white"
                    font.pointSize: Theme.pointSize(17)
                    font.weight: Font.Bold
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: L10n.string("连接耳机后，在设置里选择要记录的设备。")
                    textFormat: Text.PlainText
                    color: Theme.secondaryLabel
                    font.pointSize: Theme.pointSize(Theme.pixelSize("body"))
                }
                MacButton {
                    objectName: "devices-open-settings"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: L10n.string("打开设置")
                    onClicked: page.devices.openSettings()
                }
            }

            Loader {
                id: wideLoader
                anchors.fill: parent
                active: page.devices.hasHeadphone && page.wide
                sourceComponent: Item {
                    readonly property Flickable flickable: detailScroll
                    DeviceCarouselView {
                        id: wideCarousel
                        objectName: "devices-carousel"
                        width: page.arrangement.carouselWidth
                        height: parent.height
                        carousel: page.devices.carousel
                        compact: false
                    }
                    Flickable {
                        id: detailScroll
                        objectName: "devices-detail-scroll"
                        readonly property Item sessionsAnchor: detail.sessionsAnchor
                        x: wideCarousel.width + Theme.cardSpacing
                        width: parent.width - x
                        height: parent.height
                        contentWidth: width
                        contentHeight: detail.height + 22
                        clip: true
                        boundsBehavior: Flickable.StopAtBounds
                        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                        DeviceDetail {
                            id: detail
                            width: detailScroll.width
                            devices: page.devices
                        }
                    }
                }
            }

            Loader {
                id: compactLoader
                anchors.fill: parent
                active: page.devices.hasHeadphone && !page.wide
                sourceComponent: Flickable {
                    id: compactScroll
                    objectName: "devices-compact-scroll"
                    readonly property Item sessionsAnchor: compactDetail.sessionsAnchor
                    contentWidth: width
                    contentHeight: compactColumn.height + 22
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                    Column {
                        id: compactColumn
                        width: compactScroll.width
                        spacing: Theme.cardSpacing
                        Item {
                            width: parent.width
                            height: page.arrangement.carouselHeight
                            DeviceCarouselView {
                                objectName: "devices-carousel"
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: page.arrangement.carouselWidth
                                height: parent.height
                                carousel: page.devices.carousel
                                compact: true
                            }
                        }
                        DeviceDetail {
                            id: compactDetail
                            width: parent.width
                            devices: page.devices
                        }
                    }
                }
            }
        }
    }

    PlaybackDeviceNameEditor {
        devices: page.devices
    }

    // A change the headphone store took and then could not store is undone: said over whatever the
    // window shows, since the sheet that made it has closed.
    Alert {
        objectName: "storeFailureAlert"
        title: page.devices.storeFailureTitle
        message: L10n.string("更改未能保存，已恢复为上次保存的设置。")
        shown: page.devices.showsStoreFailure
        onClosed: page.devices.acknowledgeStoreFailure()
        AlertButton { objectName: "storeFailureAlertOK"; text: L10n.string("好"); isDefault: true }
    }
}
