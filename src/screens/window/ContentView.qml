import QtQuick
import Vantoria.Screens

// The window's one screen, as the routing picks it, on the backdrop.
Item {
    id: content

    required property AppModel app
    required property ScreenClock clock
    // Tells the get-ready screen whether iPhone Mirroring runs.
    property MirroringProbe probe

    readonly property WindowChrome chrome: WindowChrome {
        app: content.app
    }

    implicitWidth: Theme.windowWidth
    // At least the step's minimum; more when the screen needs it, as the banner can.
    implicitHeight: Math.max(chrome.minimumHeight, screen.implicitHeight)

    Backdrop { anchors.fill: parent }

    Loader {
        id: screen
        objectName: "screen"
        anchors.fill: parent

        function show() {
            const properties = { app: content.app, clock: content.clock, chrome: content.chrome }
            if (content.chrome.flowPage)
                properties.probe = content.probe
            setSource(Qt.resolvedUrl("../" + content.chrome.page), properties)
        }

        Component.onCompleted: show()
        Connections {
            target: content.chrome
            function onPageChanged() { screen.show() }
        }
    }
}
