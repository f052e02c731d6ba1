import QtQuick
import QtQuick.Layouts
import Vantoria.Screens

// The window's one screen, by the app model's routing, and the signed-in chrome around
// the fast flow screens.
Item {
    id: content

    required property AppModel app
    required property ScreenClock clock
    property MirroringProbe probe

    readonly property WindowChrome chrome: WindowChrome {
        auth: content.app.auth
        flow: content.app.flow
        updater: content.app.updater
    }

    implicitWidth: Theme.windowWidth
    implicitHeight: chrome.minimumHeight

    Backdrop { anchors.fill: parent }

    Loader {
        id: screen
        objectName: "screen"
        anchors.fill: parent
        sourceComponent: {
            switch (content.app.screen) {
            case Route.ConfigMessage: return configMessage
            case Route.Spinner: return spinner
            case Route.SignIn: return signIn
            case Route.Permissions: return permissions
            default: return content.app.flow.stepsInTitleBar ? flowWithTitleBar : flowWithFooter
            }
        }
    }

    Component {
        id: configMessage
        Item {
            objectName: "configMessage"
            Text {
                anchors.fill: parent
                anchors.margins: 20
                text: "Missing Supabase settings. Rebuild with scripts/build-mac-app."
                color: Theme.text
                font.pixelSize: 13
                wrapMode: Text.Wrap
            }
        }
    }

    Component {
        id: spinner
        Item {
            objectName: "spinner"
            Spinner {
                anchors.centerIn: parent
                width: 24
                height: 24
            }
        }
    }

    Component {
        id: signIn
        ColumnLayout {
            objectName: "signIn"
            spacing: 16
            Note {
                objectName: "expiredBanner"
                visible: content.app.expiredSignInBanner
                text: "Your sign-in expired. Sign in again with the same email to finish your fast."
                color: Theme.danger
                Layout.fillWidth: true
                Layout.leftMargin: 32
                Layout.rightMargin: 32
                Layout.topMargin: 8
            }
            SignInView {
                auth: content.app.auth
                clock: content.clock
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.leftMargin: 32
                Layout.rightMargin: 32
                Layout.topMargin: content.app.expiredSignInBanner ? 0 : 8
                Layout.bottomMargin: 20
            }
        }
    }

    Component {
        id: permissions
        Item {
            objectName: "permissions"
            PermissionsView {
                permissions: content.app.permissions
                anchors.fill: parent
                anchors.margins: 20
            }
        }
    }

    Component {
        id: flowWithTitleBar
        Item {
            objectName: "flowWithTitleBar"
            TitleBarStrip {
                id: strip
                chrome: content.chrome
                onSignOut: content.app.signOut()
                onCheckForUpdates: content.app.updater.checkForUpdates()
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
            }
            FastFlowView {
                flow: content.app.flow
                clock: content.clock
                probe: content.probe
                anchors.fill: parent
                anchors.topMargin: strip.height + 16
                anchors.leftMargin: 28
                anchors.rightMargin: 28
                anchors.bottomMargin: 24
            }
        }
    }

    Component {
        id: flowWithFooter
        ColumnLayout {
            objectName: "flowWithFooter"
            spacing: 0
            FastFlowView {
                flow: content.app.flow
                clock: content.clock
                probe: content.probe
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.margins: 20
            }
            Rectangle {
                color: Theme.line
                implicitHeight: 1
                Layout.fillWidth: true
            }
            SignedInFooter {
                chrome: content.chrome
                onSignOut: content.app.signOut()
                Layout.fillWidth: true
            }
        }
    }
}
