import QtQuick
import Vantoria.Screens

// A coloured message on a faint wash of the same colour.
Item {
    id: note

    property alias text: label.text
    property color color: Theme.dim

    implicitWidth: label.implicitWidth + 24
    implicitHeight: label.implicitHeight + 24
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    ContinuousRect {
        anchors.fill: parent
        radius: Theme.radius
        color: Qt.rgba(note.color.r, note.color.g, note.color.b, 0.08)
    }
    Text {
        id: label
        x: 12
        y: 12
        width: note.width - 24
        font.pixelSize: 12
        color: note.color
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
    }
}
