import QtQuick.Controls
import QtQuick.Layouts
import Vantoria.Sim

// The system's prompt when the app first asks to be trusted for Accessibility.
SystemDialog {
    id: prompt

    required property SimMac mac

    title: "Accessibility Access (Events)"
    visible: mac.privacy.accessibilityPromptOpen
    message: "\u201cVantoria\u201d would like to control this computer using accessibility features."
    detail: "Grant access to this application in Privacy & Security settings, located in System Settings."
    onClosing: mac.privacy.closeAccessibilityPrompt()

    buttons: [
        Button {
            Layout.fillWidth: true
            text: "Deny"
            onClicked: prompt.mac.privacy.closeAccessibilityPrompt()
        },
        Button {
            Layout.fillWidth: true
            text: "Open System Settings"
            highlighted: true
            focus: true
            onClicked: {
                prompt.mac.privacy.closeAccessibilityPrompt()
                prompt.mac.openSettings("Privacy_Accessibility")
            }
        }
    ]
}
