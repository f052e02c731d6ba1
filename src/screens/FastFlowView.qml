import QtQuick
import Vantoria.Screens

// The fast flow screens. A frame until the fast screens land: it names the step.
Item {
    id: view

    required property FastFlow flow
    required property ScreenClock clock

    Text {
        anchors.centerIn: parent
        text: "Fast flow"
        color: Theme.dim
        font.pixelSize: 13
    }
}
