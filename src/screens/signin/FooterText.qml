import QtQuick
import Vantoria.Screens

// The small dim text of the sign-in footer.
Text {
    font.pixelSize: 11
    color: Theme.dim
}
