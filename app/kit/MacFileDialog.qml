import QtQuick
import QtQuick.Dialogs

// The program's file dialog. Where no desktop portal offers the platform's own, it is Qt Quick's,
// drawn inside the window in the window's dark palette, with two mends so that every text in it
// stays readable: its folder bar, which Qt draws on a white rectangle whatever the palette says,
// gets the palette's field colour; and its filter field, too narrow for the patterns, shows the
// filter's name (the patterns still filter).
FileDialog {
    id: dialog

    // The name shown for the first filter in place of its patterns; its patterns when empty.
    property string filterName: ""

    onVisibleChanged: if (visible) Qt.callLater(mendLook)

    function mendLook() {
        const root = dialog.parentWindow && dialog.parentWindow.contentItem ? dialog.parentWindow.contentItem.parent : null
        darkenFolderBar(root)
        if (filterName !== "" && nameFilters.length > 0) showFilterByName(root)
    }

    function showFilterByName(item) {
        if (!item) return false
        for (let index = 0; index < item.children.length; ++index) {
            const child = item.children[index]
            if (child.displayText !== undefined && child.currentText === dialog.nameFilters[0]) {
                child.displayText = dialog.filterName
                return true
            }
            if (showFilterByName(child)) return true
        }
        return false
    }

    function darkenFolderBar(item) {
        if (!item) return false
        for (let index = 0; index < item.children.length; ++index) {
            const child = item.children[index]
            if (child.upButton !== undefined && child.textField !== undefined && child.background) {
                child.background.color = child.palette.base
                return true
            }
            if (darkenFolderBar(child)) return true
        }
        return false
    }
}
