import QtQuick
import QtQuick.Controls
import Hushtally.Kit

// A busy indicator that spins only while it can be seen: under the fold, in a hidden page or in a
// minimised window it stands still and asks for no frames.
Item {
    id: spinner

    property bool running: true
    readonly property bool spins: running && OnScreen.shown

    implicitWidth: indicator.implicitWidth
    implicitHeight: indicator.implicitHeight

    BusyIndicator {
        id: indicator
        objectName: "progressSpinnerIndicator"
        anchors.fill: parent
        // Hidden as well: the style's rotation runs while its indicator is visible, running or not.
        visible: spinner.spins
        running: spinner.spins
    }
}
