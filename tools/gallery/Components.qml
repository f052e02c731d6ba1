import QtQuick
import QtQuick.Layouts
import Vantoria.Screens

// Every shared component in its looks: normal, pressed and disabled.
Window {
    width: 400
    height: 1060
    visible: true
    color: Theme.bg

    Backdrop { anchors.fill: parent }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 12

        Eyebrow { text: "Shared components" }
        Heading { text: "Headings wrap onto as many lines as they need"; Layout.fillWidth: true }
        Subtitle { text: "A subtitle with a <b>bold</b> run, in dim text."; Layout.fillWidth: true }
        StepBar { current: 0; Layout.fillWidth: true }
        StepBar { current: 2; Layout.fillWidth: true }
        PrimaryButtonStyle { text: "Primary"; Layout.fillWidth: true }
        RowLayout {
            spacing: 8
            PrimaryButtonStyle { text: "Pressed"; down: true; Layout.fillWidth: true }
            PrimaryButtonStyle { text: "Disabled"; enabled: false; Layout.fillWidth: true }
        }
        RowLayout {
            spacing: 8
            PrimaryButtonStyle { text: "Compact"; compact: true }
            PrimaryButtonStyle { text: "Allow"; compact: true; down: true }
            QuietButtonStyle { text: "Quiet" }
            QuietButtonStyle { text: "Pressed"; down: true }
            QuietButtonStyle { text: "Disabled"; enabled: false }
        }
        RowLayout {
            spacing: 8
            SecondaryButtonStyle { text: "Secondary"; Layout.fillWidth: true }
            SecondaryButtonStyle { text: "Pressed"; down: true; Layout.fillWidth: true }
            SecondaryButtonStyle { text: "Disabled"; enabled: false; Layout.fillWidth: true }
        }
        RowLayout {
            spacing: 8
            Item { Layout.fillWidth: true }
            SheetButtonStyle { text: "Cancel" }
            SheetButtonStyle { text: "Save"; primary: true }
            SheetButtonStyle { text: "Pressed"; primary: true; down: true }
        }
        Note { text: "A warning note wraps across the full width when its text is long."; color: Theme.warn; Layout.fillWidth: true }
        Note { text: "Couldn't reach Vantoria. Check your connection."; color: Theme.danger; Layout.fillWidth: true }
        CodeBox { code: "4821"; highlighted: true; Layout.fillWidth: true }
        CodeBox { code: "4821"; Layout.fillWidth: true }
        StepList { lines: ["One line only, so no divider."]; Layout.fillWidth: true }
        StepList {
            lines: ["Open <b>Settings</b> on your iPhone.", "Tap <b>Screen Time</b>.",
                    "Tap <b>Change Screen Time Passcode</b>, then <b>Turn Off Screen Time Passcode</b>."]
            Layout.fillWidth: true
        }
        Item { Layout.fillHeight: true }
    }
}
