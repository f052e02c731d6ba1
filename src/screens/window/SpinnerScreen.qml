import QtQuick
import Vantoria.Screens

// While the session is restored, or the Automation state is not known yet.
Item {
    objectName: "spinner"

    required property AppModel app
    required property ScreenClock clock
    required property WindowChrome chrome

    Spinner {
        anchors.centerIn: parent
        width: 24
        height: 24
    }
}
