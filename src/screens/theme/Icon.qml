import QtQuick
import Vantoria.Screens

// One outline symbol, named by `name`, `size` points square; decorative, so screen
// readers skip it.
SymbolImage {
    size: 13
    color: Theme.text
    Accessible.ignored: true
}
