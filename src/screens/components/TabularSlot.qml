import QtQuick
import Vantoria.Screens

// One character of a tabular text; a digit takes the widest digit's width.
Text {
    property string ch
    property real digitWidth: 0
    property real spaceWidth: 0

    visible: ch !== ""
    text: ch
    width: ch >= "0" && ch <= "9" ? digitWidth : ch === " " ? spaceWidth : implicitWidth
    horizontalAlignment: Text.AlignHCenter
    Accessible.ignored: true
}
