import QtQuick
import QtQuick.Controls
import Hushtally.Kit

// The frame of a scrolling page: the content in one column of at most 1220 wide, centred, over the
// page's photo wallpaper, which blurs further as the page scrolls.
Item {
    id: page

    // A wallpaper request from the appearance settings, or nothing for the aura and plain backdrops.
    property var wallpaper
    // The height of the window's title bar over the page's top: the wallpaper fills the page behind
    // it, and the content scrolls below it, never under the title.
    property real topInset: 0
    default property alias content: column.data
    readonly property real scrollProgress: BackdropRules.scrollProgress(flickable.contentY + flickable.topMargin, flickable.height)
    readonly property alias flickable: flickable
    readonly property alias columnWidth: column.width

    Loader {
        objectName: "pageWallpaper"
        anchors.fill: parent
        active: page.wallpaper !== undefined && page.wallpaper !== null
        sourceComponent: MacPhotoWallpaper {
            request: page.wallpaper
            scrollProgress: page.scrollProgress
        }
    }

    Flickable {
        id: flickable
        anchors.fill: parent
        anchors.topMargin: page.topInset
        clip: page.topInset > 0
        contentWidth: width
        contentHeight: column.y + column.height + BackdropRules.pageBottomPadding
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            x: BackdropRules.pageColumnX(flickable.width)
            y: BackdropRules.pageTopPadding
            width: BackdropRules.pageColumnWidth(flickable.width)
            spacing: 24
        }
    }
}
