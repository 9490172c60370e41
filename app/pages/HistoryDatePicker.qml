import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Hushtally.Kit

// The history start's date picker: one month of the editor's calendar, days outside the allowed
// range disabled. The grid, titles and limits are the editor's.
Popup {
    id: picker
    required property QtObject editor

    objectName: "historyDatePicker"
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    Overlay.modal: ModalDimmer {}
    // A popup hears Escape only while it has the focus; closing it hands the focus back to the sheet.
    focus: true
    padding: 14
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle { color: "#2a2d34"; radius: 10; border.color: Qt.rgba(1, 1, 1, 0.1) }
    // The keys start on the chosen day (the month's first that may be picked, when the month shown
    // holds none chosen), so that Return and the arrow keys work at once: the cell that had them
    // before is gone with the grid a pick rebuilt.
    onOpened: {
        const cells = picker.cells()
        const chosen = cells.find(cell => cell.modelData.selected && cell.activeFocusOnTab)
        const first = chosen || cells.find(cell => cell.activeFocusOnTab)
        if (first) first.forceActiveFocus(Qt.PopupFocusReason)
    }

    function cells() {
        const found = []
        for (let index = 0; index < days.count; ++index) found.push(days.itemAt(index))
        return found.filter(cell => cell && cell.modelData.number > 0)
    }
    // The arrow keys: a day or a week on, into the next or previous month where it lies there.
    function step(cell, by) {
        const number = picker.editor.stepHistoryDay(cell.modelData.value, by)
        const next = picker.cells().find(other => other.modelData.number === number)
        if (next) next.forceActiveFocus(Qt.TabFocusReason)
    }

    ColumnLayout {
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            ToolButton {
                objectName: "previousMonth"
                text: "‹"
                palette.buttonText: Theme.frost
                enabled: picker.editor.canShowPreviousMonth
                onClicked: picker.editor.showPreviousMonth()
                FocusRing {}
            }
            Label {
                objectName: "historyMonthTitle"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: picker.editor.historyMonthTitle
                font.weight: Font.DemiBold
                color: Theme.frost
            }
            ToolButton {
                objectName: "nextMonth"
                text: "›"
                palette.buttonText: Theme.frost
                enabled: picker.editor.canShowNextMonth
                onClicked: picker.editor.showNextMonth()
                FocusRing {}
            }
        }
        GridLayout {
            columns: 7
            rowSpacing: 2
            columnSpacing: 2
            Repeater {
                model: picker.editor.historyWeekdays
                Label {
                    required property string modelData
                    Layout.preferredWidth: 30
                    horizontalAlignment: Text.AlignHCenter
                    text: modelData
                    font.pixelSize: 11
                    color: Theme.secondaryLabel
                }
            }
            Repeater {
                id: days
                model: picker.editor.historyDays
                Item {
                    id: cell
                    required property var modelData
                    objectName: modelData.number > 0 ? "historyDay-" + modelData.number : ""
                    Layout.preferredWidth: 30
                    Layout.preferredHeight: 28
                    activeFocusOnTab: modelData.number > 0 && modelData.enabled
                    Keys.onPressed: (event) => {
                        const steps = {[Qt.Key_Left]: -1, [Qt.Key_Right]: 1, [Qt.Key_Up]: -7, [Qt.Key_Down]: 7}
                        if (!(event.key in steps) || event.modifiers !== Qt.NoModifier) return
                        event.accepted = true
                        picker.step(cell, steps[event.key])
                    }
                    Rectangle {
                        anchors.centerIn: parent
                        width: 26
                        height: 26
                        radius: 13
                        visible: cell.modelData.number > 0 && cell.modelData.selected
                        color: picker.palette.highlight
                    }
                    Label {
                        anchors.centerIn: parent
                        visible: cell.modelData.number > 0
                        text: cell.modelData.number
                        color: Theme.frost
                        opacity: cell.modelData.enabled ? 1 : 0.3
                    }
                    // Picking rebuilds the grid, this cell with it: close first, while it still exists.
                    function pick() {
                        const editor = picker.editor
                        const day = cell.modelData.value
                        picker.close()
                        editor.pickHistoryDay(day)
                    }
                    TapHandler {
                        enabled: cell.modelData.number > 0 && cell.modelData.enabled
                        onTapped: cell.pick()
                    }
                    FocusRing {
                        radius: 13
                        onActivated: cell.pick()
                    }
                }
            }
        }
    }
}
