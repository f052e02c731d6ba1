import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantoria.Sim

// The simulated Mac's Dock: opens iPhone Mirroring and System Settings, and says which
// application is in front. Clicking it takes the front from nobody.
Window {
    id: dock

    required property SimMac mac
    readonly property bool systemWindow: true
    readonly property var appNames: ({
            "app.vantoria.Vantoria": "Vantoria",
            "com.apple.finder": "Finder",
            "com.apple.systempreferences": "System Settings",
            "com.apple.ScreenContinuity": "iPhone Mirroring"
        })

    title: "Dock"
    width: 420
    height: 64
    x: (Screen.width - width) / 2
    y: Screen.height - height - 16
    visible: true
    flags: Qt.Window | Qt.WindowDoesNotAcceptFocus
    color: "#e8e8ed"

    RowLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        Button {
            text: "iPhone Mirroring"
            onClicked: dock.mac.openMirroring()
        }
        Button {
            text: "System Settings"
            onClicked: dock.mac.openSettings("Privacy_Accessibility")
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignRight
            elide: Text.ElideLeft
            color: "#6e6e73"
            font.pixelSize: 11
            text: "In front: " + (dock.appNames[dock.mac.apps.frontmost] ?? "nothing")
        }
    }
}
