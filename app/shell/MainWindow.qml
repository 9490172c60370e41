import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Hushtally.Kit
import Hushtally.Pages

// The main window: the sidebar with its sections and footer, and the detail column with the page
// hosts. Every rule lives in the window model; this file only lays it out.
MacWindow {
    id: root
    required property QtObject windowModel
    // The settings page's model; none where a window is shown without one.
    property QtObject settingsPage: null
    // The Today page's view model; none where a window is shown without one.
    property QtObject todayPage: null
    property QtObject devicesPage: null
    property QtObject statsPage: null
    // The headphone editor's host, whose editor fills the sheet; none where a window is shown without one.
    property QtObject editorSheetHost: null
    // The band at the detail column's top that holds the section title and the edit button.
    readonly property real titleBarHeight: 56

    objectName: "main"
    title: "Hushtally"
    width: 1120
    height: 800
    minimumWidth: 740
    minimumHeight: 570
    visible: false

    Shortcut {
        sequence: "Ctrl+,"
        onActivated: root.windowModel.showSettings()
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            id: sidebar
            objectName: "sidebar"
            Layout.fillHeight: true
            Layout.preferredWidth: 186
            Layout.minimumWidth: 154
            Layout.maximumWidth: 245
            color: "#1b1d22"

            ListView {
                id: sectionList
                anchors { left: parent.left; right: parent.right; top: parent.top; bottom: footer.top; margins: 8 }
                spacing: 2
                interactive: false
                model: root.windowModel.sidebarSections
                delegate: ItemDelegate {
                    required property var modelData
                    objectName: modelData.accessibilityId
                    width: ListView.view.width
                    height: 34
                    text: modelData.title
                    icon.name: modelData.symbol
                    highlighted: root.windowModel.sidebarSelection === modelData.id
                    // Reached by Tab; a click leaves the focus where it was.
                    focusPolicy: Qt.TabFocus
                    Accessible.name: modelData.title
                    Accessible.selected: highlighted
                    onClicked: root.windowModel.selectSidebar(modelData.id)
                    background: Rectangle {
                        radius: 7
                        color: parent.highlighted ? Qt.rgba(0.24, 0.48, 0.85, 0.45) : "transparent"
                    }
                    FocusRing { radius: 7 }
                }
            }

            Column {
                id: footer
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                leftPadding: 15
                rightPadding: 15
                topPadding: 7
                bottomPadding: 7
                spacing: 3

                Label {
                    objectName: "statusLine"
                    visible: root.windowModel.showsStatusLine
                    width: footer.width - 30
                    leftPadding: 8
                    rightPadding: 8
                    text: root.windowModel.statusLine
                    textFormat: Text.PlainText
                    // A second line where the language's wording needs it at the sidebar's usual width;
                    // only a long headphone name is cut.
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    maximumLineCount: 2
                    font.pixelSize: 11
                    color: "#9aa0a6"
                }

                ItemDelegate {
                    objectName: "sidebar-settings"
                    width: footer.width - 30
                    height: 34
                    text: root.windowModel.settingsTitle
                    icon.name: root.windowModel.settingsSymbol
                    highlighted: root.windowModel.section === "settings"
                    focusPolicy: Qt.TabFocus
                    Accessible.name: text
                    Accessible.selected: highlighted
                    onClicked: root.windowModel.showSettings()
                    background: Rectangle {
                        radius: 7
                        color: parent.highlighted ? Qt.rgba(0.24, 0.48, 0.85, 0.25) : "transparent"
                    }
                    FocusRing { radius: 7 }
                }
            }

            // The column's trailing edge: dragged, it makes the sidebar wider or narrower within the
            // layout's bounds.
            MouseArea {
                objectName: "sidebarResizer"
                anchors { top: parent.top; bottom: parent.bottom; right: parent.right; rightMargin: -3 }
                width: 6
                z: 1
                cursorShape: Qt.SplitHCursor
                property real pressedX: 0
                property real pressedWidth: 0
                onPressed: mouse => {
                    pressedX = mapToItem(null, mouse.x, 0).x
                    pressedWidth = sidebar.width
                }
                onPositionChanged: mouse => {
                    const wanted = pressedWidth + mapToItem(null, mouse.x, 0).x - pressedX
                    sidebar.Layout.preferredWidth = Math.min(sidebar.Layout.maximumWidth, Math.max(sidebar.Layout.minimumWidth, wanted))
                }
            }
        }

        Item {
            id: detail
            objectName: "detail"
            Layout.fillWidth: true
            Layout.fillHeight: true

            AuraBackground {
                objectName: "backdrop"
                anchors.fill: parent
                tone: root.windowModel.auraTone
                showsAura: root.windowModel.showsAura
                animates: root.windowModel.animatesAura
            }

            // Over the pages: a page's content scrolls below this bar, its backdrop shows behind it.
            Label {
                id: titleLabel
                objectName: "sectionTitle"
                z: 1
                visible: root.windowModel.showsSectionTitle
                anchors { left: parent.left; top: parent.top; leftMargin: 24; topMargin: 16 }
                text: root.windowModel.title
                font.pixelSize: 22
                font.bold: true
            }

            ToolButton {
                objectName: "device-edit"
                z: 1
                anchors { right: parent.right; top: parent.top; rightMargin: 16; topMargin: 12 }
                visible: root.windowModel.showsEditButton
                text: root.windowModel.editButtonTitle
                icon.name: root.windowModel.editButtonSymbol
                ToolTip.visible: hovered
                ToolTip.text: text
                onClicked: root.windowModel.editHeadphone()
                FocusRing {}
            }

            Item {
                id: pages
                anchors.fill: parent

                Column {
                    objectName: "loadingIndicator"
                    anchors.centerIn: parent
                    spacing: 12
                    visible: root.windowModel.showsLoading
                    ProgressSpinner {
                        anchors.horizontalCenter: parent.horizontalCenter
                    }
                    Label {
                        text: root.windowModel.loadingText
                        color: "#9aa0a6"
                    }
                }

                // Page hosts: built on the first visit and kept while the window lives, hidden and
                // disabled while another section shows. The pages themselves come with their own work.
                Repeater {
                    model: ["today", "stats", "devices", "settings"]
                    delegate: Loader {
                        required property string modelData
                        readonly property bool current: root.windowModel.section === modelData
                        anchors.fill: parent
                        // The Today and Stats pages fill the column, their photo behind the window's
                        // section title too, and keep their content below it themselves; the Devices
                        // page starts below it and is cut there; the settings page has its own title.
                        anchors.topMargin: modelData === "devices" ? root.titleBarHeight : 0
                        clip: modelData === "devices"
                        active: (modelData === "settings" || root.windowModel.hasPreview)
                                && root.windowModel.visitedPages.indexOf(modelData) >= 0
                        visible: current
                        enabled: current
                        opacity: current ? 1 : 0
                        sourceComponent: Item {
                            objectName: "page-" + modelData
                            Accessible.ignored: !current

                            // A data page is made beside the window's frames, not in the turn of the click,
                            // and drawn once made: its cards whole, never a name-less half of one.
                            PagePart {
                                anchors.fill: parent
                                asynchronous: modelData !== "settings"
                                Component.onCompleted: {
                                    if (modelData === "settings" && root.settingsPage)
                                        setSource("qrc:/shell/settings/SettingsPage.qml", {"page": root.settingsPage})
                                    if (modelData === "today" && root.todayPage)
                                        setSource("qrc:/Hushtally/Pages/TodayPage.qml", {"today": root.todayPage, "topInset": root.titleBarHeight})
                                    if (modelData === "devices" && root.devicesPage)
                                        setSource("qrc:/Hushtally/Pages/DevicesPage.qml", {"devices": root.devicesPage})
                                    if (modelData === "stats" && root.statsPage)
                                        setSource("qrc:/Hushtally/Pages/StatsPage.qml", {"stats": root.statsPage, "topInset": root.titleBarHeight})
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // The headphone editor's sheet, open while the window edits a headphone; closing it ends the
    // editing. The sheet's own Return and Escape save and cancel; a click beside it does nothing.
    Popup {
        id: editorSheet
        objectName: "editorSheet"
        readonly property QtObject editor: root.editorSheetHost ? root.editorSheetHost.editor : null
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 500
        height: editorContent.item ? Math.min(editorContent.item.implicitHeight, root.height - 40) : 360
        padding: 0
        modal: true
        Overlay.modal: ModalDimmer {}
        // The keys go to the sheet, not to the page behind it, also when a popup over it closes.
        focus: true
        closePolicy: editor ? Popup.NoAutoClose : Popup.CloseOnEscape
        onClosed: root.windowModel.dismissEditor()
        Connections {
            target: root.windowModel
            function onEditingHeadphoneChanged() {
                if (root.windowModel.isEditingHeadphone) editorSheet.open()
                else editorSheet.close()
            }
        }
        background: Rectangle {
            radius: 12
            color: "#1f2228"
            border.color: "#2c3038"
        }
        Loader {
            id: editorContent
            anchors.fill: parent
            active: editorSheet.editor !== null
            focus: true
            sourceComponent: HeadphoneEditorSheet { editor: editorSheet.editor }
        }
    }

    // Once a run, over whatever the window shows, as soon as another program's change of the settings
    // file is found: why every change is refused from then on, and what to do.
    Alert {
        objectName: "settingsFileChangedAlert"
        title: root.windowModel.settingsFileChangedTexts.title
        message: root.windowModel.settingsFileChangedTexts.message
        shown: root.windowModel.showsSettingsFileChanged
        onClosed: root.windowModel.acknowledgeSettingsFileChanged()
        AlertButton { text: root.windowModel.settingsFileChangedTexts.ok; isDefault: true }
    }
}
