import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantoria.Sim

// The recovery Apple Account screen: the e-mail as it is typed, then the password as
// dots; Return moves from one to the other and then saves the account. The field being
// typed shows a caret and, once it holds something, a button that clears it.
Item {
    id: recovery

    required property SimPhone phone
    readonly property bool onPassword: phone.screen === SimPhone.RecoveryPassword

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 14
        spacing: 10

        Button {
            focusPolicy: Qt.NoFocus
            flat: true
            text: "Cancel"
            onClicked: recovery.phone.cancelRecovery()
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: recovery.phone.title
            font.bold: true
            font.pixelSize: 18
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: "#6e6e73"
            font.pixelSize: 12
            text: "Enter an Apple Account that can be used to reset your Screen Time passcode if you forget it."
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.topMargin: 10
            implicitHeight: 88
            radius: 10
            color: "white"
            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 10
                spacing: 0
                // The e-mail: tapped while the password is typed, it is edited again.
                RowLayout {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    TapHandler { onTapped: recovery.phone.editEmail() }
                    Caret { visible: !recovery.onPassword && recovery.phone.emailField === "" }
                    Label {
                        Layout.maximumWidth: parent.width - 40
                        elide: Text.ElideLeft
                        color: recovery.phone.emailField === "" ? "#aeaeb2" : "black"
                        text: recovery.phone.emailField === "" ? "Apple Account"
                                                               : recovery.phone.emailField
                        Accessible.name: "Apple Account " + recovery.phone.emailField
                    }
                    Caret { visible: !recovery.onPassword && recovery.phone.emailField !== "" }
                    Item { Layout.fillWidth: true }
                    ClearButton {
                        visible: !recovery.onPassword && recovery.phone.emailField !== ""
                        Accessible.name: "Clear Apple Account"
                        onClicked: recovery.phone.clearField()
                    }
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: "#e5e5ea"
                }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Caret { visible: recovery.onPassword && recovery.phone.passwordLength === 0 }
                    Label {
                        Layout.maximumWidth: parent.width - 40
                        elide: Text.ElideRight
                        color: recovery.phone.passwordLength === 0 ? "#aeaeb2" : "black"
                        text: recovery.phone.passwordLength === 0
                              ? "Password" : "\u2022".repeat(recovery.phone.passwordLength)
                        Accessible.name: "Password, " + recovery.phone.passwordLength + " characters"
                    }
                    Caret { visible: recovery.onPassword && recovery.phone.passwordLength > 0 }
                    Item { Layout.fillWidth: true }
                    ClearButton {
                        visible: recovery.onPassword && recovery.phone.passwordLength > 0
                        Accessible.name: "Clear Password"
                        onClicked: recovery.phone.clearField()
                    }
                }
            }
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            color: "#6e6e73"
            font.pixelSize: 11
            wrapMode: Text.WordWrap
            text: recovery.onPassword ? "Return saves the account" : "Return moves to the password"
        }
        Item { Layout.fillHeight: true }
    }
}
