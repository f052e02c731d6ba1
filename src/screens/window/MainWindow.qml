import QtQuick
import QtQuick.Templates as T
import Vantoria.Screens

// The one window: 400 wide, at least 700 high on the get-ready step and 620 otherwise,
// dark, with the routed screen. Every way of closing or quitting asks the quit guard.
// From the templates: a style's window would load the whole controls style for nothing.
T.ApplicationWindow {
    id: window

    required property AppModel app
    required property ScreenClock clock
    // Tells the get-ready screen whether iPhone Mirroring runs.
    property MirroringProbe probe

    title: "Vantoria"
    width: Theme.windowWidth
    minimumWidth: Theme.windowWidth
    maximumWidth: Theme.windowWidth
    minimumHeight: content.implicitHeight
    height: content.implicitHeight
    color: Theme.bg
    visible: true
    palette.window: Theme.bg
    palette.windowText: Theme.text
    palette.text: Theme.text
    palette.base: Theme.raised
    palette.button: Theme.raised
    palette.buttonText: Theme.text
    palette.highlight: Theme.brass
    palette.highlightedText: Theme.textOnBrass
    palette.toolTipBase: Theme.raised
    palette.toolTipText: Theme.text

    // The window grows to the new minimum when the step asks for more room.
    onMinimumHeightChanged: if (height < minimumHeight) height = minimumHeight

    // Set once the quit guard let the app go; quitting closes the window, which then
    // must not ask again.
    property bool quitApproved: false

    function requestQuit() {
        if (quitApproved || app.shouldTerminate()) {
            quitApproved = true
            Qt.quit()
        }
    }

    onClosing: (close) => {
        if (!quitApproved)
            requestQuit()
        close.accepted = quitApproved
    }

    Shortcut {
        sequence: "Ctrl+Q"
        context: Qt.ApplicationShortcut
        onActivated: window.requestQuit()
    }
    // The application menu, where a Linux window keeps it: F10 or the context-menu key,
    // or a right click on the window.
    Shortcut {
        sequences: ["F10", "Menu"]
        onActivated: appMenu.popup(window.width - appMenu.width - 8, 8)
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: (point) => appMenu.popup(point.position.x, point.position.y)
    }

    AppMenu {
        id: appMenu
        objectName: "appMenu"
        AppMenuItem {
            objectName: "appCheckForUpdates"
            text: "Check for Updates…"
            visible: window.app.updater.hasController
            onTriggered: window.app.updater.checkForUpdates()
        }
        AppMenuItem {
            objectName: "appQuit"
            text: "Quit Vantoria"
            onTriggered: window.requestQuit()
        }
    }

    ContentView {
        id: content
        objectName: "content"
        anchors.fill: parent
        app: window.app
        clock: window.clock
        probe: window.probe
    }

    Connections {
        target: window.app
        function onQuitRefused(message: string, detail: string) {
            quitAlert.title = message
            quitAlert.text = detail
            quitAlert.open()
        }
    }
    Connections {
        target: window.app.updater
        function onReported(title: string, text: string) {
            updateAlert.title = title
            updateAlert.text = text
            updateAlert.open()
        }
    }

    AlertDialog { id: quitAlert; objectName: "quitAlert" }
    AlertDialog { id: updateAlert; objectName: "updateAlert" }
}
