import QtQuick
import Vantoria.Screens

// Asks the server for a running fast each time it is shown.
Item {
    id: screen
    objectName: "loadingScreen"

    property ScreenClock clock

    required property FastFlow flow

    Component.onCompleted: flow.beginLoadRunningFast()

    Spinner {
        anchors.centerIn: parent
        width: 24
        height: 24
    }
}
