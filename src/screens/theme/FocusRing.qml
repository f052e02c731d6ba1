import QtQuick
import Vantoria.Screens

// The keyboard focus mark around a control, drawn just outside its shape.
ContinuousRect {
    anchors.fill: parent
    anchors.margins: -3
    radius: 0
    color: "transparent"
    borderColor: Theme.brass
    borderWidth: 2
    opacity: 0.6
}
