import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Hushtally.Kit

// The artwork catalog picker in place of the editor's form: the search field, the rows (or the
// no-results placeholder) and "取消". The rows and every rule are the picker model's. The list is one
// stop of the keyboard: the arrow keys go through its rows, Space or Return picks the row they are on.
FocusScope {
    id: view
    required property QtObject picker

    objectName: "catalogPicker"
    implicitWidth: 500
    implicitHeight: 550

    Component.onCompleted: {
        picker.shown()
        if (picker.searchFocused) search.forceActiveFocus()
    }

    Shortcut {
        sequence: "Escape"
        enabled: !search.inputMethodComposing
        onActivated: view.picker.cancel()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 12

        Label {
            text: L10n.string("从型号目录选图")
            color: Theme.frost
            font.pixelSize: 20
            font.weight: Font.DemiBold
            Accessible.role: Accessible.Heading
        }
        TextField {
            id: search
            objectName: "catalogSearch"
            Layout.fillWidth: true
            placeholderText: L10n.string("搜索品牌或型号")
            Accessible.name: L10n.string("搜索品牌或型号")
            text: view.picker.query
            onTextEdited: view.picker.query = text
            onActiveFocusChanged: view.picker.searchFocused = activeFocus
            leftPadding: 12
            color: Theme.frost
            placeholderTextColor: Theme.secondaryLabel
            background: Rectangle {
                implicitHeight: 32
                radius: 8
                color: Qt.rgba(1, 1, 1, 0.05)
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, 0.09)
            }
            FocusRing { radius: 8 }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Label {
                objectName: "catalogNoResults"
                anchors.centerIn: parent
                width: parent.width
                visible: view.picker.showsNoResults
                text: view.picker.noResultsText
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: Theme.secondaryLabel
                font.pixelSize: 15
            }
            ListView {
                id: list
                objectName: "catalogRows"
                anchors.fill: parent
                visible: !view.picker.showsNoResults
                clip: true
                model: view.picker.rows
                activeFocusOnTab: true
                keyNavigationWraps: false
                // The view follows the row the arrow keys are on; the row itself shows where it is.
                highlight: Item {}
                highlightMoveDuration: 0
                highlightResizeDuration: 0
                ScrollBar.vertical: ScrollBar {}
                delegate: ItemDelegate {
                    id: row
                    required property var modelData
                    width: ListView.view.width
                    topPadding: 3
                    bottomPadding: 3
                    Accessible.name: modelData.title
                    Accessible.selected: modelData.selected
                    onClicked: view.picker.pick(modelData.id)
                    background: Rectangle {
                        radius: 6
                        color: row.ListView.isCurrentItem && list.activeFocus ? Qt.rgba(1, 1, 1, 0.13)
                               : row.hovered ? Qt.rgba(1, 1, 1, 0.07) : "transparent"
                    }
                    contentItem: RowLayout {
                        ColumnLayout {
                            spacing: 3
                            Label {
                                text: row.modelData.title
                                textFormat: Text.PlainText
                                color: Theme.frost
                                elide: Text.ElideRight
                                Layout.fillWidth: true
                            }
                            Label {
                                visible: row.modelData.detail !== ""
                                text: row.modelData.detail
                                textFormat: Text.PlainText
                                font.pixelSize: 11
                                color: Theme.secondaryLabel
                            }
                        }
                        Item { Layout.fillWidth: true }
                        SymbolImage {
                            objectName: "catalogCheckmark"
                            visible: row.modelData.selected
                            iconName: view.picker.checkmarkIcon
                            tint: row.palette.highlight
                            size: 14
                        }
                    }
                }
            }
            FocusRing {
                target: list
                anchors.fill: list
                radius: 6
                onActivated: if (list.currentItem) view.picker.pick(list.currentItem.modelData.id)
            }
        }
        RowLayout {
            Item { Layout.fillWidth: true }
            MacButton {
                objectName: "catalogCancel"
                text: L10n.string("取消")
                onClicked: view.picker.cancel()
            }
        }
    }
}
