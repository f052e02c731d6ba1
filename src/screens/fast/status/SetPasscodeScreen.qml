import QtQuick
import Vantoria.Screens
import QtQuick.Layouts

// After a broken passcode run: clear the phone's half-typed passcode, then type again.
ColumnLayout {
    id: screen
    objectName: "setPasscodeScreen"

    property ScreenClock clock

    required property FastFlow flow

    spacing: 14

    ColumnLayout {
        spacing: 4
        Layout.fillWidth: true
        Heading { text: "Start the passcode fresh"; Layout.fillWidth: true }
        Subtitle { text: "We'll type the same code again."; Layout.fillWidth: true }
    }
    StepList {
        lines: [
            "Tap " + FastTexts.bold("Cancel") + " on your iPhone. Don't finish the half-typed one.",
            "Tap " + FastTexts.bold("Lock Screen Time Settings") + " again."
        ]
        Layout.fillWidth: true
    }
    StatusNote {
        status: screen.flow.status
        busy: screen.flow.busy
        Layout.fillWidth: true
    }
    Item { Layout.fillHeight: true }
    PrimaryButtonStyle {
        id: again
        objectName: "typeAgainButton"
        text: "Type the passcode again"
        enabled: !screen.flow.busy
        Layout.fillWidth: true
        onClicked: screen.flow.beginSetPasscode(3)
    }
    QuietButtonStyle {
        objectName: "cancelButton"
        text: "Cancel"
        color: Theme.dim
        enabled: !screen.flow.busy
        Layout.fillWidth: true
        onClicked: screen.flow.beginCancel(false)
    }
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: again.enabled
        onActivated: again.clicked()
    }
}
