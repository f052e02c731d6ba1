import QtQuick.Controls
import QtQuick.Layouts
import Vantoria.Sim

// The system's question whether the app may automate System Events. Whoever asked waits
// until it is answered; closing it answers Don't Allow.
SystemDialog {
    id: consent

    required property SimMac mac

    title: "Automation"
    visible: mac.privacy.consentQuestionOpen
    message: "\"Vantoria\" wants access to control \"System Events\"."
    detail: "Allowing control will provide access to documents and data in \"System Events\", and to perform actions within that app."
    onClosing: mac.privacy.answerConsent(false)

    buttons: [
        Button {
            Layout.fillWidth: true
            text: "Don't Allow"
            onClicked: consent.mac.privacy.answerConsent(false)
        },
        Button {
            Layout.fillWidth: true
            text: "Allow"
            highlighted: true
            focus: true
            onClicked: consent.mac.privacy.answerConsent(true)
        }
    ]
}
