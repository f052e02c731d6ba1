import QtQuick
import Vantoria.Screens

// One step of the step bar: brass when lit.
Rectangle {
    property bool lit: false

    width: 22
    height: 4
    radius: 2
    color: lit ? Theme.brass : Theme.lineStrong
}
