import QtQuick
import Vantoria.Screens
import QtQuick.Layouts

// The app types the server's recovery account: the e-mail, then the password, one click
// each; then the person finishes. A run's progress shows in its row.
ColumnLayout {
    id: screen
    objectName: "keeperSetupScreen"

    property ScreenClock clock

    required property FastFlow flow
    readonly property int current: viewState.keeperCurrent

    spacing: 22

    FastFlowViewState {
        id: viewState
        flow: screen.flow
    }

    // A positioner, not a layout: the title's wrapped height when the stage changes the
    // text reaches the screen's layout on the next polish instead of being lost.
    Column {
        spacing: 6
        Layout.fillWidth: true
        ScreenTitle {
            objectName: "keeperTitle"
            width: parent.width
            text: FastTexts.keeperTitle(screen.flow.keeperStage)
        }
        Text {
            width: parent.width
            text: FastTexts.keeperSubtitle(screen.flow.keeperStage)
            textFormat: Text.RichText
            font.pixelSize: 13
            color: Theme.dim
            wrapMode: Text.Wrap
            lineHeightMode: Text.FixedHeight
            lineHeight: 19
        }
    }

    StepsPanel {
        id: panel
        Layout.fillWidth: true
        ColumnLayout {
            width: panel.availableWidth
            spacing: 0
            KeeperRow {
                objectName: "keeperEmailRow"
                flow: screen.flow
                index: 0
                current: screen.current
                title: FastTexts.keeperEmailRowTitle(screen.current)
                detail: "We type it and press Return."
                doneDetail: screen.flow.keeperEmail
                doneTag: "Done"
                button: "Set email and password"
                topRow: true
                Layout.fillWidth: true
                onActivated: screen.flow.beginTypeKeeper()
            }
            Rectangle { color: Theme.line; implicitHeight: 1; Layout.fillWidth: true }
            KeeperRow {
                objectName: "keeperPasswordRow"
                flow: screen.flow
                index: 1
                current: screen.current
                title: "Password"
                detail: "Then the password, and Return."
                doneTag: "Typed"
                button: FastTexts.keeperPasswordRowButton(screen.current)
                topRow: false
                Layout.fillWidth: true
                onActivated: screen.flow.beginTypeKeeper()
            }
        }
    }

    StatusNote {
        status: screen.flow.status
        busy: screen.flow.busy
        Layout.fillWidth: true
    }

    BottomBlock {
        // The line is centred by its own box across the whole width: a row layout placed
        // in the column drew at its first, left-hand place.
        Item {
            objectName: "handsOffLine"
            visible: screen.flow.typingShown
            implicitHeight: handsOff.implicitHeight
            Layout.fillWidth: true
            Layout.bottomMargin: 6
            Row {
                id: handsOff
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 8
                Icon {
                    name: FastIcons.handRaised
                    size: 12
                    color: Theme.text
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    text: "Hands off the keyboard and mouse while we type."
                    font.pixelSize: 13
                    color: Theme.dim
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
        StartButtonStyle {
            id: doneButton
            objectName: "doneButton"
            visible: FastTexts.keeperDoneShown(screen.flow.typingShown, screen.flow.keeperStage)
            text: "Done, start the fast"
            enabled: !screen.flow.busy
            Layout.fillWidth: true
            onClicked: screen.flow.beginDone()
        }
        QuietButtonStyle {
            objectName: "cancelButton"
            visible: !screen.flow.typingShown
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
        enabled: doneButton.visible && doneButton.enabled
        onActivated: doneButton.clicked()
    }
}
