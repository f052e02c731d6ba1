import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The window until the screens land: which screen the routing picked, and the quit guard.
ApplicationWindow {
    id: window
    title: "Vantoria"
    width: 400
    height: 700
    visible: true

    readonly property var screenNames: ["Configuration message", "Loading", "Sign in",
                                        "Fast flow", "Permissions"]

    onClosing: (close) => {
        close.accepted = app.shouldTerminate()
        if (close.accepted)
            Qt.quit()
    }

    Shortcut {
        sequences: [StandardKey.Quit]
        onActivated: if (app.shouldTerminate()) Qt.quit()
    }

    Connections {
        target: app
        function onQuitRefused(message, detail) {
            quitAlert.title = message
            quitAlertText.text = detail
            quitAlert.open()
        }
    }

    Connections {
        target: app.updater
        function onReported(title, text) {
            updateAlert.title = title
            updateAlertText.text = text
            updateAlert.open()
        }
    }

    Dialog {
        id: updateAlert
        anchors.centerIn: parent
        modal: true
        standardButtons: Dialog.Ok
        Label { id: updateAlertText; wrapMode: Text.WordWrap }
    }

    Dialog {
        id: quitAlert
        anchors.centerIn: parent
        modal: true
        standardButtons: Dialog.Ok
        Label { id: quitAlertText }
    }

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 12

        Label {
            Layout.alignment: Qt.AlignHCenter
            text: window.screenNames[app.screen]
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            visible: app.expiredSignInBanner
            text: "Your sign-in expired. Sign in again with the same email to finish your fast."
            wrapMode: Text.WordWrap
        }
        BusyIndicator {
            Layout.alignment: Qt.AlignHCenter
            visible: app.screen === 1
            running: visible
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            visible: app.auth.stateKind === 0
            text: "Signed in as " + app.auth.email
        }
        Button {
            Layout.alignment: Qt.AlignHCenter
            visible: app.auth.stateKind === 0
            text: "Sign out"
            onClicked: app.signOut()
        }
        Button {
            Layout.alignment: Qt.AlignHCenter
            visible: app.updater.hasController
            text: "Check for Updates…"
            onClicked: app.updater.checkForUpdates()
        }
    }
}
