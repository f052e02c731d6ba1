import QtQuick
import Vantoria.Screens

// A screen's title: 20-point bold, wrapping.
Text {
    font.pixelSize: 20
    font.weight: Font.Bold
    color: Theme.text
    wrapMode: Text.Wrap
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
