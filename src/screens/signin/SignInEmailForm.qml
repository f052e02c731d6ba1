import QtQuick
import QtQuick.Layouts
import Vantoria.Screens

// The address form: field, send button and the reassurance line.
ColumnLayout {
    id: emailForm

    required property SignInForm form

    function focusField() { field.forceActiveFocus() }

    spacing: 12

    Text {
        text: "Sign in or create an account"
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: Theme.text
    }
    BrassField {
        id: field
        objectName: "emailField"
        Layout.fillWidth: true
        placeholderText: "you@example.com"
        Accessible.name: "Email"
        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
        text: emailForm.form.email
        onTextChanged: emailForm.form.email = text
        onAccepted: emailForm.form.sendCode()
    }
    BrassButtonStyle {
        id: send
        objectName: "sendButton"
        Layout.fillWidth: true
        text: "Email me a code"
        ready: emailForm.form.emailLooksValid
        spinning: emailForm.form.busy
        enabled: !emailForm.form.busy && emailForm.form.emailLooksValid
        onClicked: emailForm.form.sendCode()
    }
    Text {
        text: "We’ll email you a code. No password needed."
        font.pixelSize: 12
        color: Theme.dim
        horizontalAlignment: Text.AlignHCenter
        Layout.fillWidth: true
        wrapMode: Text.Wrap
    }
}
