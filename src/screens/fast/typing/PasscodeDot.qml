import QtQuick
import Vantoria.Screens

// One dot of the typing overlay: a ring that fills once its digit is typed.
Rectangle {
    property bool filled: false

    width: 16
    height: 16
    radius: 8
    border.width: 1.5
    border.color: Qt.rgba(Theme.text.r, Theme.text.g, Theme.text.b, 0.8)
    color: filled ? Theme.text : "transparent"
    Behavior on color {
        ColorAnimation { duration: 120; easing.type: Easing.OutQuad }
    }
}
