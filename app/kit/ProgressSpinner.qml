import QtQuick
import Hushtally.Kit

// A busy indicator that turns only while it can be seen: under the fold, in a hidden page or in a
// minimised window it stands still and asks for no frames. Twelve spokes, the brightest one step
// further twelve times a second.
Item {
    id: spinner

    property bool running: true
    readonly property bool spins: running && OnScreen.shown

    implicitWidth: 20
    implicitHeight: 20
    Accessible.role: Accessible.Animation

    StepClock {
        id: clock
        running: spinner.spins
    }

    Item {
        objectName: "progressSpinnerIndicator"
        anchors.fill: parent
        // Hidden while it stands, as the platform's indicator is.
        visible: spinner.spins

        Repeater {
            model: 12
            Rectangle {
                required property int index
                // Steps behind the brightest spoke.
                readonly property int age: (clock.phase - index + 12) % 12

                x: (spinner.width - width) / 2
                width: Math.max(1.5, spinner.width * 0.09)
                height: spinner.height * 0.28
                radius: width / 2
                antialiasing: true
                color: "white"
                opacity: 0.9 - age * 0.065
                transform: Rotation {
                    origin.x: width / 2
                    origin.y: spinner.height / 2
                    angle: index * 30
                }
            }
        }
    }
}
