import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Hushtally.Kit

// The rows with which the user edits one page's look: backdrop, photo, fixed blur and its strength,
// scroll blur and the data-text colour. Every rule lives in the model; the import runs in the
// settings object and finishes even when these rows are gone.
ColumnLayout {
    id: controls

    required property var settings      // a MacAppearanceSettings
    required property string page       // "today" or "stats"
    readonly property MacPageAppearanceControlsModel rules: rules
    readonly property bool importerWanted: rules.showsImporter

    onImporterWantedChanged: if (importerWanted) importer.open()

    spacing: Theme.cardSpacing

    MacPageAppearanceControlsModel {
        id: rules
        settings: controls.settings
        page: controls.page
    }
    Connections {
        target: L10n
        function onLanguageChanged() { rules.retranslate() }
    }

    component LabelledRow: RowLayout {
        property alias label: title.text
        Layout.fillWidth: true
        Layout.minimumHeight: Theme.rowHeight
        spacing: 8
        Text {
            id: title
            Layout.fillWidth: true
            textFormat: Text.PlainText
            color: Theme.frost
            font.pointSize: Theme.pointSize(Theme.pixelSize("body"))
        }
    }

    LabelledRow {
        label: rules.texts.background
        MacComboBox {
            objectName: "backdropPicker"
            minimumWidth: 132
            Layout.alignment: Qt.AlignRight
            enabled: !rules.isImporting
            model: rules.backdropTitles
            currentIndex: rules.backdropIndex
            Accessible.name: rules.pickerLabel
            onActivated: index => {
                rules.selectBackdrop(index)
                currentIndex = Qt.binding(() => rules.backdropIndex)
            }
        }
    }

    MacFileDialog {
        id: importer
        objectName: "photoImporter"
        fileMode: FileDialog.OpenFile
        nameFilters: [rules.texts.imageFilter]
        filterName: rules.texts.imageFilterName
        onAccepted: rules.importerAccepted(selectedFile)
        onRejected: rules.importerCancelled()
    }

    MacDivider { visible: rules.showsPhotoRows }
    LabelledRow {
        visible: rules.showsPhotoRows
        label: rules.texts.photo
        MacButton {
            objectName: "changePhoto"
            text: rules.texts.changePhoto
            enabled: !rules.isImporting
            onClicked: rules.showsImporter = true
        }
    }
    MacDivider { visible: rules.showsPhotoRows }
    LabelledRow {
        visible: rules.showsPhotoRows
        label: rules.texts.fixedBlur
        MacSwitch {
            objectName: "fixedBlur"
            checked: rules.fixedBlur
            Accessible.name: rules.texts.fixedBlur
            onToggled: {
                rules.fixedBlur = checked
                checked = Qt.binding(() => rules.fixedBlur)
            }
        }
    }
    MacDivider { visible: rules.showsPhotoRows && rules.fixedBlur }
    LabelledRow {
        visible: rules.showsPhotoRows && rules.fixedBlur
        label: rules.texts.blurStrength
        RowLayout {
            spacing: 8
            MacSlider {
                objectName: "blurStrength"
                Layout.maximumWidth: 180
                from: 0; to: 100; stepSize: 1; snapMode: Slider.SnapAlways
                value: rules.blurStrength
                Accessible.name: rules.texts.blurStrength
                Accessible.description: rules.strengthText
                onMoved: rules.blurStrength = value
            }
            Text {
                Layout.preferredWidth: 42
                horizontalAlignment: Text.AlignRight
                text: rules.strengthText
                textFormat: Text.PlainText
                color: Theme.frost
                font.family: Theme.figureFamily
            }
        }
    }
    MacDivider { visible: rules.showsPhotoRows }
    LabelledRow {
        visible: rules.showsPhotoRows
        label: rules.texts.scrollBlur
        MacSwitch {
            objectName: "scrollBlur"
            checked: rules.scrollBlur
            Accessible.name: rules.texts.scrollBlur
            onToggled: {
                rules.scrollBlur = checked
                checked = Qt.binding(() => rules.scrollBlur)
            }
        }
    }
    MacDivider { visible: rules.showsPhotoRows }
    LabelledRow {
        visible: rules.showsPhotoRows
        label: rules.texts.textColor
        RowLayout {
            spacing: 8
            MacButton {
                objectName: "resetTextColor"
                text: rules.texts.resetTextColor
                enabled: rules.hasTextColor
                onClicked: rules.resetTextColor()
            }
            Rectangle {
                objectName: "colorWell"
                implicitWidth: 44; implicitHeight: 22; radius: 5
                color: rules.textColor
                border.color: Theme.slate
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: rules.texts.textColor
                TapHandler { onTapped: colorDialog.open() }
                FocusRing { onActivated: colorDialog.open() }
            }
        }
    }
    ColorDialog {
        id: colorDialog
        selectedColor: rules.textColor
        onAccepted: rules.pickTextColor(selectedColor)
    }

    RowLayout {
        visible: rules.isImporting
        spacing: 8
        ProgressSpinner { running: rules.isImporting; implicitWidth: 18; implicitHeight: 18 }
        Text { text: rules.texts.importing; textFormat: Text.PlainText; color: Theme.frost }
    }
    Text {
        visible: rules.importError.length > 0
        text: rules.importError
        textFormat: Text.PlainText
        color: Theme.warning
        font.pointSize: Theme.pointSize(Theme.pixelSize("caption"))
    }
    Text {
        objectName: "appearanceError"
        visible: rules.settingError.length > 0
        text: rules.settingError
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        Layout.fillWidth: true
        color: Theme.warning
        font.pointSize: Theme.pointSize(Theme.pixelSize("caption"))
    }
}
