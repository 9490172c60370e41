import QtQuick
import Hushtally.Kit

// A button of an Alert: the default one in the accent colour, one that destroys in the warning colour.
MacButton {
    property bool isDefault: false
    property bool destructive: false

    highlighted: isDefault
    textColor: destructive ? Theme.warning : Theme.frost
}
