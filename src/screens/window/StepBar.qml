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
        Capsule { lit: bar.current >= 0 }
        Capsule { lit: bar.current >= 1 }
        Capsule { lit: bar.current >= 2 }
        Capsule { lit: bar.current >= 3 }
    }
}
