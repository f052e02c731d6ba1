import QtQuick.Controls
import QtQuick.Layouts
import Vantoria.Sim

// The system's question whether the app may automate System Events, worded and buttoned
// as macOS asks it (Don’t Allow, OK). Whoever asked waits until it is answered;
// closing it answers Don’t Allow.
SystemDialog {
    id: consent

    required property SimMac mac

    title: "Automation"
    visible: mac.privacy.consentQuestionOpen
    message: "\u201cVantoria\u201d wants access to control \u201cSystem Events\u201d."
    detail: "Allowing control will provide access to documents and data in \u201cSystem Events\u201d, and to perform actions within that app."
    onClosing: mac.privacy.answerConsent(false)

    buttons: [
        Button {
            Layout.fillWidth: true
            text: "Don\u2019t Allow"
            onClicked: consent.mac.privacy.answerConsent(false)
        },
        Button {
            Layout.fillWidth: true
            text: "OK"
            highlighted: true
            focus: true
            onClicked: consent.mac.privacy.answerConsent(true)
        }
    ]
}
