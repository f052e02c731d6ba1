import QtQuick
import QtQuick.Layouts
import Vantoria.Screens

// The code form: the prompt, the eight-digit field and the resend row.
ColumnLayout {
    id: codeForm

    required property SignInForm form

    function focusField() { field.forceActiveFocus() }

    spacing: 16

    ColumnLayout {
        spacing: 6
        Layout.fillWidth: true
        Text {
            text: "Check your email"
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: Theme.text
        }
        Text {
            text: codeForm.form.codePrompt
            textFormat: Text.StyledText
            font.family: Theme.styledFamily
            font.pixelSize: 12
            color: Theme.dim
            lineHeightMode: Text.FixedHeight
            lineHeight: Math.ceil(metrics.height) + 2
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            FontMetrics { id: metrics; font.family: Theme.styledFamily; font.pixelSize: 12 }
        }
    }
    BrassField {
        id: field
        objectName: "codeField"
        large: true
        font.family: Theme.digitsFamily
        Layout.fillWidth: true
        placeholderText: "12345678"
        Accessible.name: "Code"
        inputMethodHints: Qt.ImhDigitsOnly
        enabled: !codeForm.form.busy
        text: codeForm.form.code
        onTextChanged: codeForm.form.code = text
        onAccepted: codeForm.form.verify()
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        QuietButtonStyle {
            objectName: "resendButton"
            text: codeForm.form.resendLabel
            color: Theme.dim
            enabled: codeForm.form.canResend
            onClicked: codeForm.form.sendCode()
        }
        Spinner {
            visible: codeForm.form.busy
            Layout.preferredWidth: 12
            Layout.preferredHeight: 12
        }
        Item { Layout.fillWidth: true }
        QuietButtonStyle {
            objectName: "differentEmailButton"
            text: "Use a different email"
            color: Theme.brass
            onClicked: codeForm.form.useDifferentEmail()
        }
    }
}
