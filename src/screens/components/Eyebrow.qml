import QtQuick
import Vantoria.Screens

// A small brass label above a heading, always in capitals.
Text {
    font.pixelSize: 10
    font.weight: Font.DemiBold
    font.letterSpacing: 1
    font.capitalization: Font.AllUppercase
    color: Theme.brass
}
