import QtQuick
import Vantoria.Screens

// A brass dot that breathes between full and 35 % while it is on screen.
Rectangle {
    id: dot

    property bool faded: false

    implicitWidth: 7
    implicitHeight: 7
    radius: 3.5
    color: Theme.brass
    opacity: faded ? 0.35 : 1
    Accessible.ignored: true

    SequentialAnimation on opacity {
        running: dot.faded && dot.visible
        loops: Animation.Infinite
        NumberAnimation { from: 1; to: 0.35; duration: 800; easing.type: Easing.InOutQuad }
        NumberAnimation { from: 0.35; to: 1; duration: 800; easing.type: Easing.InOutQuad }
    }

    Component.onCompleted: faded = true
}
