import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantoria.Sim

// The phone's list screens: Settings, Screen Time, and the passcode's options.
Item {
    id: list

    required property SimPhone phone
    readonly property int screen: phone.screen
    readonly property bool settings: screen === SimPhone.Settings
    readonly property bool screenTime: screen === SimPhone.ScreenTime

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        spacing: 8

        Button {
            focusPolicy: Qt.NoFocus
            visible: !list.settings
            flat: true
            text: "\u2039 " + (list.screenTime ? "Settings" : "Screen Time")
            Accessible.name: "Back"
            onClicked: list.phone.back()
        }
        // A long title shrinks to the screen's width, as the phone's large titles do.
        Label {
            Layout.fillWidth: true
            Layout.topMargin: list.settings ? 10 : 0
            text: list.phone.title
            font.bold: true
            font.pixelSize: 28
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 18
            elide: Text.ElideRight
        }
        PhoneRow {
            visible: list.settings
            label: "General"
            enabled: false
        }
        PhoneRow {
            visible: list.settings
            label: "Focus"
            enabled: false
        }
        PhoneRow {
            visible: list.settings
            label: "Screen Time"
            onClicked: list.phone.openScreenTime()
        }
        PhoneRow {
            visible: list.screenTime
            label: "App & Website Activity"
            enabled: false
        }
        PhoneRow {
            visible: list.screenTime
            label: list.phone.hasPasscode ? "Change Screen Time Passcode"
                                          : "Lock Screen Time Settings"
            onClicked: list.phone.lockScreenTimeSettings()
        }
        PhoneRow {
            visible: list.screen === SimPhone.PasscodeOptions
            label: "Change Screen Time Passcode"
            enabled: false
        }
        PhoneRow {
            visible: list.screen === SimPhone.PasscodeOptions
            label: "Turn Off Screen Time Passcode"
            danger: true
            onClicked: list.phone.turnOffPasscode()
        }
        Item { Layout.fillHeight: true }
    }
}
