import QtQuick
import QtQuick.Layouts
import Vantoria.Screens

// Under the fast flow screens: who is signed in, and a way out while nothing is typed.
Item {
    id: footer

    required property WindowChrome chrome
    signal signOut()

    implicitHeight: 36

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        Text {
            text: footer.chrome.signedInAs
            font.pixelSize: 11
            color: Theme.dim
            elide: Text.ElideMiddle
            Layout.fillWidth: true
        }
        QuietButtonStyle {
            objectName: "footerSignOut"
            visible: footer.chrome.footerSignOutShown
            text: "Sign out"
            color: Theme.dim
            onClicked: footer.signOut()
        }
    }
}
