import QtQuick
import QtQuick.Templates as T
import Vantoria.Screens

// The circle with the account's initial; its menu names the account and the version
// and offers updates and sign-out by the chrome's rules.
T.Button {
    id: control

    required property WindowChrome chrome
    signal signOut()
    signal checkForUpdates()

    objectName: "accountMenuButton"
    implicitWidth: 26
    implicitHeight: 26
    padding: 0
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.ButtonMenu
    Accessible.name: chrome.signedInAs
    Accessible.onPressAction: menu.open()
    Keys.onReturnPressed: menu.open()
    Keys.onEnterPressed: menu.open()
    // Never over the open menu, whose first line says the same.
    T.ToolTip.visible: hovered && !menu.visible
    T.ToolTip.text: chrome.signedInAs
    T.ToolTip.delay: 600
    onClicked: menu.open()

    contentItem: Text {
        text: control.chrome.initial
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: Theme.text
        opacity: 0.8
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: 13
        color: Theme.lineStrong
        FocusRing { visible: control.visualFocus; radius: 16 }
    }

    AppMenu {
        id: menu
        objectName: "accountMenu"
        y: control.height + 4
        x: control.width - width

        AppMenuItem { text: control.chrome.signedInAs; enabled: false }
        AppMenuItem { text: control.chrome.versionText; enabled: false }
        AppMenuItem {
            objectName: "checkForUpdatesItem"
            text: "Check for Updates…"
            visible: control.chrome.checkForUpdatesShown
            enabled: control.chrome.updater.canCheck
            onTriggered: control.checkForUpdates()
        }
        AppMenuItem {
            objectName: "signOutItem"
            text: "Sign out"
            visible: control.chrome.menuSignOutShown
            onTriggered: control.signOut()
        }
    }
}
