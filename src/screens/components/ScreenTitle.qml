import QtQuick
import Vantoria.Screens

// The large title of the get-ready and recovery screens: 24 bold, tight.
Text {
    font.pixelSize: 24
    font.weight: Font.Bold
    font.letterSpacing: -0.48
    color: Theme.text
    wrapMode: Text.Wrap
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
