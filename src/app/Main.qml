import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

ApplicationWindow {
    id: window
    title: "Vantoria"
    width: 520
    height: 640
    visible: true

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 12

        Label {
            Layout.alignment: Qt.AlignHCenter
            text: !configComplete ? "The backend settings are missing."
                : auth.stateKind === 1 ? "Loading…"
                : auth.stateKind === 0 ? "Signed in as " + auth.email
                : "Signed out"
        }
        BusyIndicator {
            Layout.alignment: Qt.AlignHCenter
            visible: configComplete && auth.stateKind === 1
            running: visible
        }
        Button {
            Layout.alignment: Qt.AlignHCenter
            visible: auth.stateKind === 0
            text: "Sign Out"
            onClicked: auth.signOut()
        }
    }
}
