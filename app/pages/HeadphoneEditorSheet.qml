import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Hushtally.Kit

// The headphone editor's sheet content over HeadphoneEditor: the form (name, "外观", "设备图片",
// "统计", the footer) or, while it is shown, the catalog picker in its place. Every value and rule is
// the model's; this file lays it out.
FocusScope {
    id: sheet
    required property QtObject editor

    readonly property bool showsPicker: editor.catalogPicker !== null
    readonly property bool alertOpen: artworkAlert.visible || saveAlert.visible || removalAlert.visible
                                      || removalErrorAlert.visible

    objectName: "headphoneEditorSheet"
    implicitWidth: 500
    implicitHeight: showsPicker ? 550 : form.implicitHeight
    focus: true

    Component.onCompleted: {
        editor.shown()
        nameField.forceActiveFocus()
    }
    // Back from the picker, the keys go to the button that opened it, as a popup gives them back.
    onShowsPickerChanged: if (!showsPicker) catalogButton.forceActiveFocus(Qt.PopupFocusReason)

    // Return saves and Escape cancels, not while an input method composes or an alert is up.
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: !sheet.showsPicker && !sheet.alertOpen && !nameField.inputMethodComposing && !sheet.editor.isBusy
        onActivated: sheet.editor.saveChanges()
    }
    Shortcut {
        sequence: "Escape"
        enabled: !sheet.showsPicker && !sheet.alertOpen && !nameField.inputMethodComposing
        onActivated: sheet.editor.cancel()
    }

    component SectionTitle: Label {
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: Theme.secondaryLabel
        Accessible.role: Accessible.Heading
    }
    component SectionCard: Rectangle {
        default property alias rows: column.data
        Layout.fillWidth: true
        implicitHeight: column.implicitHeight
        radius: 10
        color: Qt.rgba(1, 1, 1, 0.045)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.08)
        ColumnLayout {
            id: column
            anchors { left: parent.left; right: parent.right }
            spacing: 0
        }
    }
    component FormRow: RowLayout {
        property alias label: rowLabel.text
        default property alias controls: controlRow.data
        Layout.fillWidth: true
        Layout.leftMargin: 12
        Layout.rightMargin: 12
        Layout.minimumHeight: 40
        spacing: 12
        // The controls keep their whole width; a long label takes a second line instead.
        Label {
            id: rowLabel
            color: Theme.frost
            Layout.minimumWidth: 108
            Layout.preferredWidth: Math.max(108, implicitWidth)
            wrapMode: Text.WordWrap
            Accessible.ignored: true
        }
        RowLayout {
            id: controlRow
            Layout.minimumWidth: implicitWidth
            spacing: 10
        }
        Item { Layout.fillWidth: true }
    }
    component Swatch: Rectangle {
        width: 12
        height: 12
        radius: 6
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.35)
    }
    component RowDivider: MacDivider {
        Layout.leftMargin: 12
        Layout.rightMargin: 12
    }
    component PlainButton: Button {
        flat: true
        palette.buttonText: Theme.ice
        FocusRing {}
    }

    // The form fills the sheet, which the window may make shorter than the form wants: then the
    // sections scroll and the title and the button row stay in view.
    ColumnLayout {
        id: form
        objectName: "editorForm"
        visible: !sheet.showsPicker
        anchors.fill: parent
        spacing: 20

        Label {
            Layout.topMargin: 24
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            text: L10n.string("编辑耳机")
            color: Theme.frost
            font.pixelSize: 20
            font.weight: Font.DemiBold
            Accessible.role: Accessible.Heading
        }

        ScrollView {
            id: scroll
            objectName: "editorScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 0
            Layout.preferredHeight: Math.min(470, content.implicitHeight)
            contentWidth: availableWidth
            contentHeight: content.implicitHeight + 4
            clip: true
            ScrollBar.vertical.policy: content.implicitHeight > height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded

            // A row the user has just made appear ("起始日期" after "指定日期") is scrolled into view,
            // again while the layout places it, until the user scrolls.
            property Item revealing: null
            function startRevealing(item) {
                revealing = item
                Qt.callLater(() => reveal(revealing))
            }
            Connections {
                target: scroll.contentItem
                function onMovementStarted() { scroll.revealing = null }
                function onContentHeightChanged() { Qt.callLater(() => scroll.reveal(scroll.revealing)) }
            }
            function reveal(item) {
                const flickable = scroll.contentItem
                if (!item || !item.visible || !flickable) return
                const top = item.mapToItem(flickable.contentItem, 0, 0).y
                const bottom = top + item.height
                if (bottom > flickable.contentY + flickable.height)
                    flickable.contentY = Math.min(bottom - flickable.height, Math.max(0, flickable.contentHeight - flickable.height))
                if (top < flickable.contentY) flickable.contentY = Math.max(0, top)
            }

            ColumnLayout {
                id: content
                width: scroll.availableWidth - 48
                x: 24
                y: 2
                spacing: 16

                // The name block.
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 7
                    Label {
                        text: L10n.string("显示名称")
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: Theme.secondaryLabel
                        Accessible.ignored: true
                    }
                    TextField {
                        id: nameField
                        objectName: "editorName"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 36
                        leftPadding: 12
                        rightPadding: 12
                        focus: true
                        text: sheet.editor.displayName
                        placeholderText: sheet.editor.namePrompt
                        Accessible.name: L10n.string("显示名称")
                        onTextEdited: sheet.editor.displayName = text
                        color: Theme.frost
                        placeholderTextColor: Theme.secondaryLabel
                        background: Rectangle {
                            radius: 8
                            color: Qt.rgba(1, 1, 1, 0.05)
                            border.width: 1
                            border.color: Qt.rgba(1, 1, 1, 0.09)
                        }
                        FocusRing { radius: 8 }
                    }
                }

                // "外观"
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    SectionTitle { text: L10n.string("外观") }
                    SectionCard {
                        FormRow {
                            visible: sheet.editor.showsBatteryStyle
                            label: L10n.string("电量显示样式")
                            MacComboBox {
                                objectName: "batteryStylePicker"
                                minimumWidth: 120
                                model: sheet.editor.batteryStyles
                                textRole: "title"
                                valueRole: "value"
                                currentIndex: indexOfValue(sheet.editor.batteryStyle)
                                Accessible.name: L10n.string("电量显示样式")
                                onActivated: sheet.editor.batteryStyle = currentValue
                            }
                            MacBatteryBadge {
                                objectName: "batteryStylePreview"
                                levels: sheet.editor.batteryLevels
                                stale: sheet.editor.batteryStale
                                style: sheet.editor.batteryStyle
                                tint: Theme.frost
                            }
                        }
                        RowDivider { visible: sheet.editor.showsBatteryStyle }
                        FormRow {
                            visible: sheet.editor.productColorRow !== ""
                            label: L10n.string("机身颜色")
                            MacComboBox {
                                id: productColorPicker
                                objectName: "productColorPicker"
                                // Each colour's name after a swatch of the card colour it gives.
                                minimumWidth: 120 + 18
                                leftPadding: 28
                                model: sheet.editor.productColorOptions
                                textRole: "title"
                                currentIndex: sheet.editor.productColorIndex
                                Accessible.name: L10n.string("机身颜色")
                                onActivated: index => sheet.editor.productColorIndex = index
                                Swatch {
                                    objectName: "productColorSwatch"
                                    x: 10
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: productColorPicker.currentIndex >= 0
                                    // The options change before the picker's index follows them (another
                                    // model picked from the catalog): an index past them has no swatch.
                                    color: sheet.editor.productColorOptions[productColorPicker.currentIndex]?.swatch ?? "transparent"
                                }
                                delegate: ItemDelegate {
                                    required property var modelData
                                    required property int index
                                    width: ListView.view ? ListView.view.width : implicitWidth
                                    highlighted: productColorPicker.highlightedIndex === index
                                    leftPadding: 28
                                    text: modelData.title
                                    Accessible.name: modelData.title
                                    contentItem: Text {
                                        text: parent.text
                                        textFormat: Text.PlainText
                                        color: Theme.frost
                                        font: parent.font
                                        verticalAlignment: Text.AlignVCenter
                                    }
                                    Swatch {
                                        x: 10
                                        anchors.verticalCenter: parent.verticalCenter
                                        color: modelData.swatch
                                    }
                                }
                            }
                            PlainButton {
                                objectName: "restoreProductColor"
                                visible: sheet.editor.showsProductColorRestore
                                text: L10n.string("恢复默认")
                                onClicked: sheet.editor.restoreProductColor()
                            }
                        }
                        RowDivider { visible: sheet.editor.productColorRow !== "" }
                        FormRow {
                            label: L10n.string("卡片颜色")
                            Rectangle {
                                id: well
                                objectName: "cardColorWell"
                                implicitWidth: 44
                                implicitHeight: 24
                                radius: 6
                                color: sheet.editor.cardColor
                                border.width: 1
                                border.color: Qt.rgba(1, 1, 1, 0.3)
                                activeFocusOnTab: true
                                Accessible.role: Accessible.Button
                                Accessible.name: L10n.string("卡片颜色")
                                TapHandler { onTapped: colorDialog.open() }
                                FocusRing { onActivated: colorDialog.open() }
                            }
                            PlainButton {
                                objectName: "restoreCardColor"
                                visible: sheet.editor.usesCustomColor
                                text: L10n.string("恢复默认")
                                onClicked: sheet.editor.restoreDefaultCardColor()
                            }
                            Label {
                                visible: !sheet.editor.usesCustomColor
                                text: L10n.string("默认")
                                color: Theme.secondaryLabel
                            }
                        }
                    }
                }

                // "设备图片"
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    SectionTitle { text: L10n.string("设备图片") }
                    SectionCard {
                        RowLayout {
                            Layout.fillWidth: true
                            Layout.margins: 12
                            spacing: 16

                            Rectangle {
                                objectName: "artworkPreviewFrame"
                                implicitWidth: 92
                                implicitHeight: 92
                                radius: 8
                                color: Qt.rgba(1, 1, 1, 0.04)
                                HeadphoneArtworkView {
                                    anchors.fill: parent
                                    model: sheet.editor.artworkPreview
                                }
                                Rectangle {
                                    objectName: "artworkBusyOverlay"
                                    anchors.fill: parent
                                    visible: sheet.editor.isBusy
                                    radius: 8
                                    color: Qt.rgba(0.16, 0.17, 0.2, 0.92)
                                    ProgressSpinner {
                                        anchors.centerIn: parent
                                        width: 28
                                        height: 28
                                        running: parent.visible
                                        Accessible.name: L10n.string("正在处理图片")
                                    }
                                }
                            }

                            ColumnLayout {
                                Layout.fillWidth: true
                                enabled: !sheet.editor.isBusy
                                spacing: 8
                                // The two buttons share a line where their texts fit, else the second
                                // goes below the first.
                                Flow {
                                    Layout.fillWidth: true
                                    spacing: 8
                                    MacButton {
                                        objectName: "changeDeviceArtwork"
                                        text: L10n.string("自定义图片…")
                                        onClicked: sheet.editor.showArtworkImporter()
                                    }
                                    MacButton {
                                        objectName: "restoreDeviceArtwork"
                                        text: L10n.string("恢复默认图片")
                                        enabled: sheet.editor.canRestoreArtwork
                                        onClicked: sheet.editor.restoreDefaultArtwork()
                                    }
                                }
                                RowLayout {
                                    spacing: 8
                                    MacButton {
                                        id: catalogButton
                                        objectName: "showArtworkCatalog"
                                        text: L10n.string("从型号目录选图…")
                                        onClicked: sheet.editor.showArtworkCatalog()
                                    }
                                    Label {
                                        objectName: "artworkChoiceName"
                                        Layout.maximumWidth: 120
                                        text: sheet.editor.artworkChoiceName
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                        color: Theme.secondaryLabel
                                    }
                                }
                                RowLayout {
                                    visible: sheet.editor.hasCustomArtwork
                                    spacing: 10
                                    Label { text: L10n.string("自动抠图"); color: Theme.frost }
                                    MacSwitch {
                                        objectName: "cutoutSwitch"
                                        checked: sheet.editor.removesBackground
                                        enabled: sheet.editor.cutoutToggleEnabled
                                        Accessible.name: L10n.string("自动抠图")
                                        onToggled: {
                                            sheet.editor.removesBackground = checked
                                            checked = Qt.binding(() => sheet.editor.removesBackground)
                                        }
                                    }
                                    ToolButton {
                                        objectName: "rotateLeft"
                                        icon.name: sheet.editor.rotateLeftIcon
                                        display: AbstractButton.IconOnly
                                        text: L10n.string("向左旋转")
                                        ToolTip.visible: hovered
                                        ToolTip.text: text
                                        onClicked: sheet.editor.rotateArtworkLeft()
                                        FocusRing {}
                                    }
                                    ToolButton {
                                        objectName: "rotateRight"
                                        icon.name: sheet.editor.rotateRightIcon
                                        display: AbstractButton.IconOnly
                                        text: L10n.string("向右旋转")
                                        ToolTip.visible: hovered
                                        ToolTip.text: text
                                        onClicked: sheet.editor.rotateArtworkRight()
                                        FocusRing {}
                                    }
                                }
                            }
                        }
                    }
                }

                // "统计"
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.bottomMargin: 2
                    spacing: 8
                    SectionTitle { text: L10n.string("统计") }
                    SectionCard {
                        FormRow {
                            label: L10n.string("累计统计")
                            MacComboBox {
                                id: historyLimitPicker
                                objectName: "historyLimitPicker"
                                // As wide as its longer option, which a plain list of texts does not
                                // make it by itself.
                                FontMetrics { id: limitMetrics; font: historyLimitPicker.font }
                                minimumWidth: Math.max(120, Math.ceil(Math.max(limitMetrics.advanceWidth(model[0]), limitMetrics.advanceWidth(model[1])))
                                                       + leftPadding + rightPadding + 2)
                                model: [L10n.string("全部记录"), L10n.string("指定日期")]
                                currentIndex: sheet.editor.limitsHistory ? 1 : 0
                                Accessible.name: L10n.string("累计统计")
                                onActivated: index => sheet.editor.limitsHistory = index === 1
                            }
                        }
                        RowDivider { visible: sheet.editor.limitsHistory }
                        FormRow {
                            id: historyStartRow
                            objectName: "historyStartRow"
                            visible: sheet.editor.limitsHistory
                            onVisibleChanged: if (visible) scroll.startRevealing(historyStartRow)
                            label: L10n.string("起始日期")
                            MacButton {
                                objectName: "historyStartButton"
                                text: sheet.editor.historyStartText
                                Accessible.name: L10n.string("起始日期")
                                onClicked: datePicker.open()
                            }
                        }
                    }
                }
            }
        }

        // The footer.
        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.bottomMargin: 24
            spacing: 14
            MacDivider {}
            RowLayout {
                spacing: 10
                PlainButton {
                    objectName: "device-delete"
                    text: L10n.string("删除耳机…")
                    enabled: !sheet.editor.isBusy
                    palette.buttonText: Theme.warning
                    onClicked: sheet.editor.requestRemoval()
                }
                Item { Layout.fillWidth: true }
                MacButton {
                    objectName: "editorCancel"
                    text: L10n.string("取消")
                    onClicked: sheet.editor.cancel()
                }
                MacButton {
                    objectName: "editorSave"
                    text: L10n.string("保存")
                    highlighted: true
                    enabled: !sheet.editor.isBusy
                    onClicked: sheet.editor.saveChanges()
                }
            }
        }
    }

    Loader {
        objectName: "catalogPickerLoader"
        anchors.fill: parent
        active: sheet.showsPicker
        sourceComponent: HeadphoneArtworkCatalogPickerView { picker: sheet.editor.catalogPicker }
    }

    HistoryDatePicker {
        id: datePicker
        editor: sheet.editor
    }

    MacFileDialog {
        id: importer
        objectName: "artworkImporter"
        nameFilters: [L10n.string("图片") + " (*.png *.jpg *.jpeg *.heic *.heif *.webp *.bmp *.gif *.tif *.tiff)"]
        filterName: L10n.string("图片")
        onAccepted: sheet.editor.handleImportedImage(selectedFile)
        onRejected: sheet.editor.showsArtworkImporter = false
    }
    Connections {
        target: sheet.editor
        function onChanged() {
            if (sheet.editor.showsArtworkImporter && !importer.visible) importer.open()
        }
    }

    ColorDialog {
        id: colorDialog
        objectName: "cardColorDialog"
        title: L10n.string("卡片颜色")
        selectedColor: sheet.editor.cardColor
        onAccepted: sheet.editor.cardColor = selectedColor
    }

    // Each opened and closed by its flag in the model; closing it clears the flag.
    Alert {
        id: artworkAlert
        objectName: "artworkErrorAlert"
        title: L10n.string("无法处理图片")
        message: sheet.editor.artworkError
        shown: sheet.editor.showsArtworkError
        onClosed: sheet.editor.showsArtworkError = false
        AlertButton { text: L10n.string("好"); isDefault: true }
    }
    Alert {
        id: saveAlert
        objectName: "saveErrorAlert"
        title: L10n.string("无法保存耳机设置")
        shown: sheet.editor.saveError
        onClosed: sheet.editor.saveError = false
        AlertButton { text: L10n.string("好"); isDefault: true }
    }
    // The safe answer is the default one: Return keeps the headphone.
    Alert {
        id: removalAlert
        objectName: "removalAlert"
        title: L10n.string("删除耳机？")
        message: sheet.editor.removalMessage
        shown: sheet.editor.confirmsRemoval
        onClosed: sheet.editor.confirmsRemoval = false
        AlertButton {
            objectName: "confirmRemoval"
            text: L10n.string("删除耳机")
            destructive: true
            onClicked: sheet.editor.confirmRemoval()
        }
        AlertButton { text: L10n.string("取消"); isDefault: true }
    }
    Alert {
        id: removalErrorAlert
        objectName: "removalErrorAlert"
        title: L10n.string("无法删除耳机")
        shown: sheet.editor.removalError
        onClosed: sheet.editor.removalError = false
        AlertButton { text: L10n.string("好"); isDefault: true }
    }
}
