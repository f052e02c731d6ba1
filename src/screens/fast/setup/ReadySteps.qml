import QtQuick
import Vantoria.Screens
import QtQuick.Layouts

// The three preparation steps on the phone, in one panel.
StepsPanel {
    id: panel

    ColumnLayout {
        width: panel.availableWidth
        spacing: 0

        StepRow {
            number: 1
            text: "Open " + FastTexts.bold("Settings → Screen Time") + "."
            minHeight: 22
            topInset: 1.5
            Layout.fillWidth: true
            Layout.margins: 16
            Layout.topMargin: 14
            Layout.bottomMargin: 14
        }
        Rectangle { color: Theme.line; implicitHeight: 1; Layout.fillWidth: true }
        StepRow {
            number: 2
            tag: "Already have a passcode?"
            text: "Tap " + FastTexts.bold("Change Screen Time Passcode") + ", then "
                  + FastTexts.bold("Turn Off Screen Time Passcode") + "."
            topInset: 1.5
            Layout.fillWidth: true
            Layout.margins: 16
            Layout.topMargin: 14
            Layout.bottomMargin: 14
        }
        Rectangle { color: Theme.line; implicitHeight: 1; Layout.fillWidth: true }
        StepRow {
            number: 3
            text: "Tap " + FastTexts.bold("Lock Screen Time Settings")
                  + " and leave it on the new-passcode screen."
            topInset: 2.5
            Layout.fillWidth: true
            Layout.margins: 16
            Layout.topMargin: 14
            Layout.bottomMargin: 14
        }
    }
}
