import QtQuick
import Vantoria.Screens

// The fast flow under the title-bar strip with the step bar and the account menu.
Item {
    id: screen
    objectName: "flowWithTitleBar"

    required property AppModel app
    required property ScreenClock clock
    required property WindowChrome chrome
    property MirroringProbe probe

    // Tall enough for the whole screen; the window grows past its minimum when needed.
    implicitHeight: strip.height + 16 + flowView.implicitHeight + 24

    TitleBarStrip {
        id: strip
        chrome: screen.chrome
        onSignOut: screen.app.signOut()
        onCheckForUpdates: screen.app.updater.checkForUpdates()
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
    }
    FastFlowView {
        id: flowView
        flow: screen.app.flow
        clock: screen.clock
        probe: screen.probe
        anchors.fill: parent
        anchors.topMargin: strip.height + 16
        anchors.leftMargin: 28
        anchors.rightMargin: 28
        anchors.bottomMargin: 24
    }
}
