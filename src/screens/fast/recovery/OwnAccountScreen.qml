import QtQuick
import Vantoria.Screens
import QtQuick.Layouts

// Adding a recovery account of one's own, then finishing.
ColumnLayout {
    id: screen
    objectName: "ownAccountScreen"

    property ScreenClock clock

    required property FastFlow flow

    spacing: 22

    ColumnLayout {
        spacing: 6
        Layout.fillWidth: true
        ScreenTitle { text: "Add your recovery account"; Layout.fillWidth: true }
        Text {
            text: "A spare Apple Account with a password you don’t know by heart."
            font.pixelSize: 13
            color: Theme.dim
            wrapMode: Text.Wrap
            lineHeightMode: Text.FixedHeight
            lineHeight: 19
            Layout.fillWidth: true
        }
    }
    Text {
        text: "If you can’t type it from memory, you can’t quit on a whim."
        font.pixelSize: 13
        font.italic: true
        color: Theme.text
        opacity: 0.8
        wrapMode: Text.Wrap
        lineHeightMode: Text.FixedHeight
        lineHeight: 19
        Layout.fillWidth: true
        Layout.topMargin: -12
    }
    StepsPanel {
        id: panel
        Layout.fillWidth: true
        ColumnLayout {
            width: panel.availableWidth
            spacing: 0
            StepRow {
                number: 1
                text: "Type the recovery account’s email."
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
                text: "Type its password."
                minHeight: 22
                topInset: 1.5
                Layout.fillWidth: true
                Layout.margins: 16
                Layout.topMargin: 14
                Layout.bottomMargin: 14
            }
        }
    }
    Text {
        text: FastTexts.bold("Tip:")
              + " Write the password down and leave it in another room, or give it to a friend."
        textFormat: Text.RichText
        font.family: Theme.styledFamily
        font.pixelSize: 12
        color: Theme.dim
        wrapMode: Text.Wrap
        lineHeightMode: Text.FixedHeight
        lineHeight: 17
        Layout.fillWidth: true
    }
    StatusNote {
        status: screen.flow.status
        busy: screen.flow.busy
        Layout.fillWidth: true
    }
    BottomBlock {
        StartButtonStyle {
            id: doneButton
            objectName: "doneButton"
            text: "Done, start the fast"
            enabled: !screen.flow.busy
            Layout.fillWidth: true
            onClicked: screen.flow.beginDone()
        }
        QuietButtonStyle {
            objectName: "cancelButton"
            text: "Cancel"
            color: Theme.dim
            enabled: !screen.flow.busy
            implicitHeight: 34
            Layout.fillWidth: true
            onClicked: screen.flow.beginCancel(false)
        }
    }
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: doneButton.enabled
        onActivated: doneButton.clicked()
    }
}
