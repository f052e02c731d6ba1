import QtQuick
import QtQuick.Controls
import Vantoria.Sim

// One key of the phone's number pad.
RoundButton {
    id: key

    required property string digit
    required property SimPhone phone

    // A phone's buttons never take the Mac's keyboard focus.
    focusPolicy: Qt.NoFocus
    implicitWidth: 64
    implicitHeight: 64
    text: digit
    font.pixelSize: 24
    onClicked: key.phone.typeCharacter(key.digit)
}
