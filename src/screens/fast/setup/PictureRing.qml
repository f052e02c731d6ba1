import QtQuick
import Vantoria.Screens

// One empty passcode circle of the phone picture.
Rectangle {
    property real u: 1
    property color ink: "#1C1C1E"

    width: 9 * u
    height: 9 * u
    radius: width / 2
    color: "transparent"
    border.width: Math.max(1.2 * u, 0.8)
    border.color: Qt.rgba(ink.r, ink.g, ink.b, 0.75)
}
