import QtQuick
import Vantoria.Screens
import QtQuick.Layouts

// The phone asks for a recovery account: let the app type the server's spare one, or add
// one of your own. Cancelling asks first when the phone may already have the passcode.
ColumnLayout {
    id: screen
    objectName: "recoveryCheckScreen"

    property ScreenClock clock

    required property FastFlow flow
    property bool confirmStartOver: false
    property string startOverText

    spacing: 22

    function cancel() {
        if (FastTexts.cancelAsksFirst(flow.passcodeMayBeOnPhone, flow.hasCode)) {
            startOverText = FastTexts.startOverMessage(flow)
            confirmStartOver = true
        }
        else
            flow.beginCancel(true)
    }

    Item {
        Layout.fillWidth: true
        Layout.fillHeight: true
        implicitHeight: choices.implicitHeight

        ColumnLayout {
            id: choices
            anchors.centerIn: parent
            width: parent.width
            spacing: 28
            enabled: !screen.flow.busy

            ColumnLayout {
                spacing: 6
                Layout.fillWidth: true
                Item {
                    implicitWidth: 56
                    implicitHeight: 56
                    Layout.alignment: Qt.AlignHCenter
                    Layout.bottomMargin: 10
                    ContinuousRect {
                        anchors.fill: parent
                        radius: 16
                        color: Theme.raised
                        borderColor: Theme.line
                        borderWidth: 1
                    }
                    Icon {
                        anchors.centerIn: parent
                        name: FastIcons.person
                        size: 22
                        color: Theme.brass
                    }
                }
                ScreenTitle {
                    text: "Add a recovery account"
                    horizontalAlignment: Text.AlignHCenter
                    Layout.fillWidth: true
                }
                Text {
                    text: "Your iPhone is asking for one."
                    font.pixelSize: 13
                    color: Theme.dim
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }

            ColumnLayout {
                spacing: 8
                Layout.fillWidth: true
                StartButtonStyle {
                    id: setUp
                    objectName: "setItUpButton"
                    text: "Set it up for me"
                    Layout.fillWidth: true
                    onClicked: screen.flow.chooseKeeperSetup()
                }
                Text {
                    text: "We add one and type it in. Nothing to remember."
                    font.pixelSize: 12
                    color: Theme.dim
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }

            QuietButtonStyle {
                objectName: "ownAccountButton"
                text: "I’ll set it up myself"
                color: Theme.brass
                Layout.alignment: Qt.AlignHCenter
                onClicked: screen.flow.chooseOwnAccount()
            }
        }
    }

    StatusNote {
        status: screen.flow.status
        busy: screen.flow.busy
        Layout.fillWidth: true
    }

    QuietButtonStyle {
        objectName: "cancelButton"
        text: "Cancel"
        color: Theme.dim
        enabled: !screen.flow.busy
        Layout.fillWidth: true
        onClicked: screen.cancel()
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: !screen.flow.busy && !screen.confirmStartOver
        onActivated: setUp.clicked()
    }

    StartOverAlert {
        objectName: "startOverAlert"
        shown: screen.confirmStartOver
        text: screen.startOverText
        onStartOver: screen.flow.beginCancel(true)
        onDismissed: screen.confirmStartOver = false
    }
}
