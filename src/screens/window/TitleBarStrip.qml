import QtQuick
import Vantoria.Screens

// The top strip over the fast flow screens: the step bar, and the account menu at the
// trailing end.
Item {
    id: strip

    required property WindowChrome chrome
    signal signOut()
    signal checkForUpdates()

    implicitHeight: Theme.titleBarHeight

    StepBar {
        anchors.centerIn: parent
        current: strip.chrome.stepBarCurrent
    }
    AccountMenu {
        chrome: strip.chrome
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        onSignOut: strip.signOut()
        onCheckForUpdates: strip.checkForUpdates()
    }
}
