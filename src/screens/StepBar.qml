import QtQuick
import Vantoria.Screens

// Four capsules; the first `current` + 1 are lit.
Item {
    id: bar

    property int current: 0

    implicitWidth: capsules.implicitWidth
    implicitHeight: 4
    Accessible.role: Accessible.ProgressBar
    Accessible.name: qsTr("Step %1 of 4").arg(current + 1)

    Row {
        id: capsules
        anchors.centerIn: parent
        spacing: 5
        Repeater {
            model: 4
            Rectangle {
                required property int index
                width: 22
                height: 4
                radius: 2
                color: index <= bar.current ? Theme.brass : Theme.lineStrong
            }
        }
    }
}
