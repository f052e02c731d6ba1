import QtQuick
import QtQuick.Layouts
import Vantoria.Screens

// The sign-in screen, with the expired-sign-in banner above it while a passcode may be
// on the phone, and a notice when the secure store does not work.
ColumnLayout {
    id: screen
    objectName: "signIn"

    required property AppModel app
    required property ScreenClock clock
    required property WindowChrome chrome

    spacing: 16

    Note {
        objectName: "expiredBanner"
        visible: screen.app.expiredSignInBanner
        text: "Your sign-in expired. Sign in again with the same email to finish your fast."
        color: Theme.danger
        Layout.fillWidth: true
        Layout.leftMargin: 32
        Layout.rightMargin: 32
        Layout.topMargin: 8
    }
    Note {
        objectName: "secureStoreNotice"
        visible: text !== ""
        text: screen.app.flow.secureStoreNotice
        color: Theme.danger
        Layout.fillWidth: true
        Layout.leftMargin: 32
        Layout.rightMargin: 32
        Layout.topMargin: 8
    }
    SignInView {
        auth: screen.app.auth
        clock: screen.clock
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.leftMargin: 32
        Layout.rightMargin: 32
        Layout.topMargin: screen.app.expiredSignInBanner ? 0 : 8
        Layout.bottomMargin: 20
    }
}
