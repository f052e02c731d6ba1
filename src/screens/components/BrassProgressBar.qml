import QtQuick
import Vantoria.Screens

// A determinate progress bar tinted brass, from 0 to 1.
Item {
    id: bar

    property real value: 0

    implicitWidth: 140
    implicitHeight: 6
    Accessible.role: Accessible.ProgressBar
    Accessible.name: Math.round(Math.max(0, Math.min(1, value)) * 100) + "%"

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Theme.lineStrong
    }
    Rectangle {
        width: bar.width * Math.max(0, Math.min(1, bar.value))
        height: parent.height
        radius: height / 2
        color: Theme.brass
    }
}
