import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantoria.Sim

// iPhone Mirroring: the phone drawn on the Mac's screen. Open while the application
// runs; closing the window quits it. While it is in front, the keyboard types into the
// phone, as System Events' keystrokes do.
Window {
    id: mirroring

    required property SimMac mac
    readonly property string bundleIdentifier: "com.apple.ScreenContinuity"
    readonly property SimPhone phone: mac.phone
    property bool revealPasscode: false

    title: "iPhone Mirroring"
    width: 360
    height: 760
    visible: mac.mirroringOpen
    color: "#2c2c2e"
    onClosing: mac.closeMirroring()

    // Holds the keyboard focus for the whole window: the phone's buttons never take it,
    // so keys reach the phone whatever was tapped last.
    Item {
        id: keyboard
        anchors.fill: parent
        focus: true
        Keys.onPressed: event => {
            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                mirroring.phone.pressReturn()
            else if (event.key === Qt.Key_Backspace || event.key === Qt.Key_Delete)
                mirroring.phone.pressBackspace()
            else if (event.text.length > 0)
                mirroring.phone.typeCharacter(event.text)
            event.accepted = true
        }

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 16
            spacing: 12

            // The device: a bezel, the screen and the island.
            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 318
                implicitHeight: 660
                radius: 56
                color: "#1c1c1e"
                border.color: "#48484a"
                border.width: 3
                Accessible.role: Accessible.Pane
                Accessible.name: "iPhone"

                Rectangle {
                    id: screen
                    anchors.fill: parent
                    anchors.margins: 12
                    radius: 44
                    color: "#f2f2f7"
                    clip: true

                    Label {
                        x: 34
                        y: 14
                        text: "9:41"
                        font.bold: true
                        font.pixelSize: 14
                    }
                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: 10
                        width: 96
                        height: 28
                        radius: 14
                        color: "black"
                    }
                    PhoneScreen {
                        anchors.fill: parent
                        anchors.topMargin: 48
                        anchors.bottomMargin: 20
                        phone: mirroring.phone
                    }
                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 8
                        width: 110
                        height: 4
                        radius: 2
                        color: "#1c1c1e"
                    }
                }
            }

            // What the phone holds, for checking by eye; the digits only while asked for.
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Label {
                    Layout.fillWidth: true
                    color: "#ebebf5"
                    font.pixelSize: 12
                    text: !mirroring.phone.hasPasscode ? "No Screen Time passcode"
                          : "Screen Time passcode: " + (mirroring.revealPasscode
                                                        ? mirroring.phone.heldPasscode
                                                        : "\u2022\u2022\u2022\u2022")
                }
                Button {
                    focusPolicy: Qt.NoFocus
                    visible: mirroring.phone.hasPasscode
                    text: mirroring.revealPasscode ? "Hide" : "Show"
                    Accessible.name: mirroring.revealPasscode ? "Hide the phone's passcode"
                                                              : "Show the phone's passcode"
                    onClicked: mirroring.revealPasscode = !mirroring.revealPasscode
                }
            }
            Label {
                Layout.fillWidth: true
                color: "#ebebf5"
                font.pixelSize: 12
                elide: Text.ElideMiddle
                text: mirroring.phone.hasRecoveryAccount
                      ? "Recovery account: " + mirroring.phone.heldRecoveryEmail
                      : "No recovery account"
            }
        }
    }
}
