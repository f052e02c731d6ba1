import QtQuick
import Vantoria.Sim

// The screen the phone shows now.
Item {
    id: root

    required property SimPhone phone
    readonly property int screen: phone.screen
    readonly property bool passcodeScreen: screen === SimPhone.SetPasscode
                                           || screen === SimPhone.ReenterPasscode
                                           || screen === SimPhone.TurnOffPasscode
    readonly property bool recoveryScreen: screen === SimPhone.RecoveryEmail
                                           || screen === SimPhone.RecoveryPassword

    PhoneList {
        anchors.fill: parent
        visible: !root.passcodeScreen && !root.recoveryScreen
        phone: root.phone
    }
    PhonePasscode {
        anchors.fill: parent
        visible: root.passcodeScreen
        phone: root.phone
    }
    PhoneRecovery {
        anchors.fill: parent
        visible: root.recoveryScreen
        phone: root.phone
    }
}
