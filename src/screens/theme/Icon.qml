import QtQuick
import Vantoria.Screens

// A symbol glyph; decorative, so screen readers skip it.
Text {
    font.family: Theme.iconFont
    font.pixelSize: 13
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true
}
