import QtQuick
import Vantoria.Screens

// The permissions screen, padded 20 on every side.
Item {
    id: screen
    objectName: "permissions"

    required property AppModel app
    required property ScreenClock clock
    required property WindowChrome chrome

    PermissionsView {
        permissions: screen.app.permissions
        anchors.fill: parent
        anchors.margins: 20
    }
}
