import QtQuick
import QtQuick.Controls
import Hushtally.Kit

// A headphone's picture as its HeadphoneArtworkModel decides: the photo or catalog picture fitted in
// the view, the headphone's symbol, or the catalog's loading and failure marks. Without a model (a
// device that is no headphone) it shows `fallbackIcon`.
Item {
    id: view

    property QtObject model: null
    property string fallbackIcon: ""
    property color fallbackColor: Theme.slate

    readonly property string kind: model ? model.kind : "icon"
    readonly property string statusText: model ? model.statusText : ""

    Accessible.role: kind === "failure" || kind === "loading" ? Accessible.StaticText : Accessible.NoRole
    Accessible.name: statusText
    Accessible.ignored: statusText === ""

    KitPicture {
        objectName: "artwork-picture"
        anchors.fill: parent
        visible: view.kind === "picture"
        image: view.model && view.kind === "picture" ? view.model.picture : undefined
    }
    SymbolImage {
        objectName: "artwork-icon"
        anchors.centerIn: parent
        visible: view.kind === "icon" || view.kind === "failure"
        size: Math.max(0, Math.min(view.width, view.height) - 2 * (view.model ? view.model.inset : 0))
        iconName: view.model ? view.model.iconName : view.fallbackIcon
        tint: view.kind === "failure" ? Theme.secondaryLabel
              : view.model ? view.model.iconColor : view.fallbackColor
        ToolTip.visible: view.kind === "failure" && hover.hovered
        ToolTip.text: view.statusText
        HoverHandler { id: hover }
    }
    ProgressSpinner {
        objectName: "artwork-loading"
        anchors.centerIn: parent
        visible: view.kind === "loading"
        width: Math.min(24, view.width)
        height: width
    }
}
