import QtQuick
import Hushtally.Kit

// A page's photo: the base layer filling the area, the more blurred copy fading in with the scroll
// progress, and a light dimming scrim. Nothing until the layers are loaded.
Item {
    id: wallpaper

    property var request
    property real scrollProgress: 0
    readonly property MacPhotoWallpaperModel layers: layers

    enabled: false
    Accessible.ignored: true

    MacPhotoWallpaperModel {
        id: layers
        request: wallpaper.request
    }
    WallpaperImageItem {
        objectName: "wallpaperBase"
        anchors.fill: parent
        visible: layers.hasLayers
        image: layers.base
    }
    WallpaperImageItem {
        objectName: "wallpaperScrolled"
        anchors.fill: parent
        visible: layers.hasScrolledLayer && BackdropRules.showsScrolledLayer(KitSettings.reduceMotion, KitSettings.reduceTransparency)
        opacity: wallpaper.scrollProgress
        image: layers.scrolled
    }
    Rectangle {
        anchors.fill: parent
        visible: layers.hasLayers
        color: "black"
        opacity: BackdropRules.scrimOpacity(KitSettings.reduceTransparency)
    }
}
