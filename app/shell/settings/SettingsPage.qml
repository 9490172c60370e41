import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Hushtally.Kit

// The settings page over MacSettingsPage, on the kit's page scaffold without a wallpaper: one column
// of cards, at most 640 points wide, aligned leading.
MacPage {
    id: root
    required property QtObject page

    objectName: "settingsPage"
    clip: true

    ColumnLayout {
        id: column
        width: Math.min(640, root.columnWidth)
        spacing: 16

        Label {
            text: root.page.texts.title
            font.pixelSize: 26
            font.bold: true
            Accessible.role: Accessible.Heading
        }

        SettingsCard {
            objectName: "recordingCard"
            visible: root.page.showsServiceCards && root.page.recording !== null
            title: root.page.texts.recording
            iconName: root.page.symbols.recording
            Loader {
                active: root.page.showsServiceCards && root.page.recording !== null
                Layout.fillWidth: true
                sourceComponent: RecordingSettings { settings: root.page.recording }
            }
        }
        SettingsCard {
            objectName: "phoneCard"
            visible: root.page.showsServiceCards && root.page.pairing !== null
            title: root.page.texts.phone
            iconName: root.page.symbols.phone
            Loader {
                active: root.page.showsServiceCards && root.page.pairing !== null
                Layout.fillWidth: true
                sourceComponent: PairingSettings { settings: root.page.pairing }
            }
        }
        SettingsCard {
            objectName: "cloudCard"
            visible: root.page.showsServiceCards && root.page.sync !== null
            title: root.page.texts.cloud
            iconName: root.page.symbols.cloud
            Loader {
                active: root.page.showsServiceCards && root.page.sync !== null
                Layout.fillWidth: true
                sourceComponent: SyncSettings { settings: root.page.sync }
            }
        }
        SettingsCard {
            objectName: "updateCard"
            visible: root.page.showsUpdateCard
            title: root.page.texts.updates
            iconName: root.page.symbols.updates
            Loader {
                active: root.page.showsUpdateCard
                Layout.fillWidth: true
                sourceComponent: UpdateSettings { settings: root.page.updates }
            }
        }

        AbstractButton {
            id: removedButton
            objectName: "settingsRemovedDevices"
            Layout.fillWidth: true
            padding: 16
            Accessible.name: root.page.texts.removedDevices
            onClicked: root.page.showRemovedDevices()
            background: CardSurface {}
            FocusRing { radius: 12 }
            contentItem: RowLayout {
                SettingsHeading { title: root.page.texts.removedDevices; iconName: root.page.symbols.removedDevices }
                Item { Layout.fillWidth: true }
                SymbolIcon {
                    symbol: root.page.symbols.chevron
                    tint: Theme.secondaryLabel
                    size: 11
                }
            }
        }

        SettingsCard {
            objectName: "todayAppearanceCard"
            visible: root.page.appearance !== null
            title: root.page.texts.today
            iconName: root.page.symbols.today
            Loader {
                active: root.page.appearance !== null
                Layout.fillWidth: true
                sourceComponent: MacPageAppearanceControls { settings: root.page.appearance; page: "today" }
            }
        }
        SettingsCard {
            objectName: "statsAppearanceCard"
            visible: root.page.appearance !== null
            title: root.page.texts.stats
            iconName: root.page.symbols.stats
            Loader {
                active: root.page.appearance !== null
                Layout.fillWidth: true
                sourceComponent: MacPageAppearanceControls { settings: root.page.appearance; page: "stats" }
            }
        }

        SettingsCard {
            objectName: "styleCard"
            title: root.page.texts.style
            iconName: root.page.symbols.style

            SettingsRow {
                title: root.page.texts.language
                MacComboBox {
                    objectName: "settingsLanguage"
                    model: root.page.languageOptions
                    currentIndex: root.page.languageIndex
                    Accessible.name: root.page.texts.language
                    minimumWidth: 180
                    onActivated: index => {
                        root.page.selectLanguage(index)
                        currentIndex = Qt.binding(() => root.page.languageIndex)
                    }
                }
            }
            Caption {
                objectName: "languageError"
                warns: true
                visible: text !== ""
                text: root.page.languageError
            }
            MacDivider { Layout.fillWidth: true }
            SettingsRow {
                title: root.page.texts.glass
                FontMetrics { id: glassMetrics; font: glassPicker.font }
                TabBar {
                    id: glassPicker
                    objectName: "glassPicker"
                    // Segments share the width evenly: the widest option sets it for all of them.
                    property real widestSegment: {
                        const options = root.page.glassOptions
                        let widest = 0
                        for (let index = 0; index < options.length; ++index) {
                            widest = Math.max(widest, glassMetrics.advanceWidth(options[index]))
                        }
                        return Math.ceil(widest) + 16
                    }
                    Layout.preferredWidth: Math.max(132, widestSegment * root.page.glassOptions.length + leftPadding + rightPadding)
                    padding: 1
                    spacing: 0
                    background: Rectangle { radius: 6; color: Qt.rgba(1, 1, 1, 0.10) }
                    currentIndex: root.page.glassIndex
                    Accessible.name: root.page.texts.glass
                    Repeater {
                        model: root.page.glassOptions
                        // New option texts (a new language) make the segments anew, and the bar moves
                        // its choice while they come and go: once they are all in, the stored style is
                        // chosen again.
                        onItemAdded: Qt.callLater(() => glassPicker.setCurrentIndex(root.page.glassIndex))
                        // A segmented control: the chosen segment lifted on a shared rounded track.
                        delegate: TabButton {
                            id: segment
                            required property string modelData
                            required property int index
                            text: modelData
                            onClicked: root.page.selectGlass(index)
                            contentItem: Text {
                                text: segment.text
                                textFormat: Text.PlainText
                                font: segment.font
                                color: Theme.frost
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                elide: Text.ElideRight
                            }
                            background: Rectangle {
                                implicitHeight: 24
                                radius: 5
                                color: segment.checked ? Qt.rgba(1, 1, 1, 0.24) : "transparent"
                            }
                            FocusRing { radius: 5 }
                        }
                    }
                }
            }
            Caption {
                objectName: "glassError"
                warns: true
                visible: text !== ""
                text: root.page.settingErrors.glass || ""
            }
            MacDivider { Layout.fillWidth: true }
            // Where the window is rasterized in software the aura stands still whatever the setting: the
            // switch keeps the stored choice, dimmed, and the caption under it says why.
            SettingsToggle {
                objectName: "auraToggle"
                title: root.page.texts.aura
                checked: root.page.animatesAura
                switchEnabled: !SceneRenderer.software
                onToggledTo: on => root.page.setAnimatesAura(on)
            }
            Caption {
                objectName: "auraStillCaption"
                visible: SceneRenderer.software
                text: root.page.texts.auraStill
            }
            Caption {
                objectName: "auraError"
                warns: true
                visible: text !== ""
                text: root.page.settingErrors.aura || ""
            }
            MacDivider { Layout.fillWidth: true; visible: root.page.showsServiceCards }
            SettingsToggle {
                objectName: "menuBarIconToggle"
                visible: root.page.showsServiceCards
                title: root.page.texts.menuBarIcon
                checked: root.page.menuBarIconOn
                switchEnabled: root.page.menuBarIconEnabled
                onToggledTo: on => root.page.setMenuBarIconOn(on)
            }
            Caption {
                objectName: "menuBarIconError"
                warns: true
                visible: text !== ""
                text: root.page.settingErrors.menuBarIcon || ""
            }
        }

        SettingsCard {
            objectName: "appIconCard"
            title: root.page.texts.appIcon
            iconName: root.page.symbols.appIcon

            Loader {
                active: root.page.appIcon !== null
                Layout.fillWidth: true
                sourceComponent: AppIconSettings { settings: root.page.appIcon }
            }
            MacDivider { Layout.fillWidth: true; visible: root.page.showsServiceCards }
            SettingsToggle {
                objectName: "macHideDockIcon"
                visible: root.page.showsServiceCards
                title: root.page.texts.hideDockIcon
                checked: root.page.hidesDockIcon
                onToggledTo: on => root.page.setDockIconHidden(on)
            }
            Caption {
                objectName: "hideDockIconError"
                warns: true
                visible: text !== ""
                text: root.page.settingErrors.hideDockIcon || ""
            }
            Caption {
                visible: root.page.showsServiceCards && root.page.hidesDockIcon
                text: root.page.texts.dockNote
            }
        }
    }

    Loader {
        active: root.page.removedDevices !== null
        sourceComponent: RemovedDevicesSheet {
            sheetModel: root.page.removedDevices
            visible: root.page.showsRemovedDevices
            onDone: root.page.closeRemovedDevices()
        }
    }

    Alert {
        objectName: "dockVisibilityError"
        title: root.page.texts.dockError
        shown: root.page.dockVisibilityError
        onClosed: root.page.acknowledgeDockError()
        AlertButton { text: root.page.texts.ok; isDefault: true }
    }
}
