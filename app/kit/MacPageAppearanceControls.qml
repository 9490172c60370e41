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

    spacing: 10

    MacPageAppearanceControlsModel {
        id: rules
        settings: controls.settings
        page: controls.page
    }

    component LabelledRow: RowLayout {
        property alias label: title.text
        Layout.fillWidth: true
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
        label: L10n.string("背景")
        MacComboBox {
            objectName: "backdropPicker"
            Layout.preferredWidth: 132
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

    FileDialog {
        id: importer
        fileMode: FileDialog.OpenFile
        nameFilters: ["Images (*.jpg *.jpeg *.png *.heic *.heif *.webp *.gif *.bmp *.tif *.tiff)"]
        onAccepted: rules.importerAccepted(selectedFile)
        onRejected: rules.importerCancelled()
    }

    LabelledRow {
        visible: rules.showsPhotoRows
        label: L10n.string("背景图片")
        MacButton {
            objectName: "changePhoto"
            text: L10n.string("更换图片…")
            enabled: !rules.isImporting
            onClicked: rules.showsImporter = true
        }
    }
    Rectangle { visible: rules.showsPhotoRows; Layout.fillWidth: true; implicitHeight: 1; color: Theme.slate }
    LabelledRow {
        visible: rules.showsPhotoRows
        label: L10n.string("固定高斯模糊")
        MacSwitch {
            objectName: "fixedBlur"
            checked: rules.fixedBlur
            Accessible.name: L10n.string("固定高斯模糊")
            onToggled: {
                rules.fixedBlur = checked
                checked = Qt.binding(() => rules.fixedBlur)
            }
        }
    }
    LabelledRow {
        visible: rules.showsPhotoRows && rules.fixedBlur
        label: L10n.string("模糊强度")
        RowLayout {
            spacing: 8
            MacSlider {
                objectName: "blurStrength"
                Layout.maximumWidth: 180
                from: 0; to: 100; stepSize: 1; snapMode: Slider.SnapAlways
                value: rules.blurStrength
                Accessible.name: L10n.string("模糊强度")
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
    LabelledRow {
        visible: rules.showsPhotoRows
        label: L10n.string("随滚动模糊")
        MacSwitch {
            objectName: "scrollBlur"
            checked: rules.scrollBlur
            Accessible.name: L10n.string("随滚动模糊")
            onToggled: {
                rules.scrollBlur = checked
                checked = Qt.binding(() => rules.scrollBlur)
            }
        }
    }
    Rectangle { visible: rules.showsPhotoRows; Layout.fillWidth: true; implicitHeight: 1; color: Theme.slate }
    LabelledRow {
        visible: rules.showsPhotoRows
        label: L10n.string("数据文字颜色")
        RowLayout {
            spacing: 8
            MacButton {
                objectName: "resetTextColor"
                text: L10n.string("恢复默认")
                enabled: rules.hasTextColor
                onClicked: rules.resetTextColor()
            }
            Rectangle {
                objectName: "colorWell"
                implicitWidth: 44; implicitHeight: 22; radius: 5
                color: rules.textColor
                border.color: Theme.slate
                Accessible.role: Accessible.Button
                Accessible.name: L10n.string("数据文字颜色")
                TapHandler { onTapped: colorDialog.open() }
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
        BusyIndicator { running: rules.isImporting; implicitWidth: 18; implicitHeight: 18 }
        Text { text: L10n.string("正在导入图片…"); textFormat: Text.PlainText; color: Theme.frost }
    }
    Text {
        visible: rules.importError.length > 0
        text: rules.importError
        textFormat: Text.PlainText
        color: Theme.secondaryLabel
        font.pointSize: Theme.pointSize(Theme.pixelSize("caption"))
    }
}
