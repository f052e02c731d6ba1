import QtQuick
import Vantoria.Screens
import QtQuick.Layouts

// Preparing a new fast: the phone's steps, the device and unlock rows, the tick that
// the phone shows its passcode screen, and Start once iPhone Mirroring runs.
ColumnLayout {
    id: screen
    objectName: "getReadyScreen"

    required property FastFlow flow
    required property ScreenClock clock
    property MirroringProbe probe

    property bool onPasscodeScreen: false
    property bool namingDevice: false
    property bool pickingUnlock: false
    property bool showingPasscodeScreen: false
    readonly property bool startEnabled: FastTexts.startEnabled(
        flow.busy, gate.open, onPasscodeScreen)
    readonly property string unlockLabel: Phrases.unlockLabel(flow.unlockAt, minute.now)

    spacing: 22

    Component.onCompleted: {
        onPasscodeScreen = false
        flow.refreshDefaultUnlock()
        flow.beginLoadRunningFast()
    }

    Ticker {
        id: minute
        clock: screen.clock
        interval: 60000
        aligned: true
    }

    ColumnLayout {
        spacing: 6
        Text {
            text: "Get your iPhone ready"
            font.pixelSize: 24
            font.weight: Font.Bold
            font.letterSpacing: -0.48
            color: Theme.text
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            text: "In iPhone Mirroring:"
            font.pixelSize: 13
            color: Theme.dim
        }
    }

    Note {
        objectName: "secureStoreNotice"
        visible: text !== ""
        text: screen.flow.secureStoreNotice
        color: Theme.danger
        Layout.fillWidth: true
    }

    ReadySteps {
        Layout.fillWidth: true
        Layout.minimumHeight: implicitHeight
    }

    SetupRow {
        objectName: "deviceRow"
        enabled: !screen.flow.busy
        symbol: FastIcons.device(FastTexts.deviceSymbol(screen.flow.device))
        iconSize: 18
        caption: "This fast is for"
        value: FastTexts.deviceRowName(screen.flow.deviceName, screen.flow.defaultName)
        actionIcon: FastIcons.pencil
        actionTitle: FastTexts.deviceRowAction(screen.flow.deviceName, screen.flow.note)
        Layout.fillWidth: true
        onClicked: screen.namingDevice = true
    }

    SetupRow {
        objectName: "unlockRow"
        enabled: !screen.flow.busy
        symbol: FastIcons.clock
        iconSize: 17
        caption: "Unlock at · " + Phrases.timeLeft(screen.flow.unlockAt, minute.now)
        value: Phrases.capitalized(screen.unlockLabel)
        actionIcon: FastIcons.calendar
        actionTitle: "Change"
        Layout.fillWidth: true
        onClicked: screen.pickingUnlock = true
    }

    PasscodeScreenCheck {
        objectName: "passcodeScreenCheck"
        enabled: !screen.flow.busy
        ticked: screen.onPasscodeScreen
        onShowingPictureChanged: screen.showingPasscodeScreen = showingPicture
        onToggled: screen.onPasscodeScreen = !screen.onPasscodeScreen
        Layout.fillWidth: true
    }

    StatusNote {
        status: screen.flow.status
        busy: screen.flow.busy
        Layout.fillWidth: true
    }

    MirroringGate {
        id: gate
        clock: screen.clock
        probe: screen.probe
        spacing: 14
        Layout.fillWidth: true
        Layout.fillHeight: true

        Item { Layout.fillHeight: true }
        RowLayout {
            objectName: "mirroringStatus"
            spacing: 8
            Layout.alignment: Qt.AlignHCenter
            // The dots sit in a box as high as the text, centred on its middle.
            Item {
                implicitWidth: 7
                implicitHeight: mirroringText.implicitHeight
                Rectangle {
                    objectName: "mirroringOpenDot"
                    visible: gate.open
                    anchors.centerIn: parent
                    width: 7
                    height: 7
                    radius: 3.5
                    color: Theme.ok
                }
                PulsingDot {
                    visible: !gate.open
                    anchors.centerIn: parent
                }
            }
            Text {
                id: mirroringText
                objectName: "mirroringStatusText"
                text: gate.open ? "iPhone Mirroring is open" : "Waiting for iPhone Mirroring…"
                font.pixelSize: 13
                color: Theme.dim
            }
        }
        StartButtonStyle {
            id: startButton
            objectName: "startButton"
            text: "Start fast until " + screen.unlockLabel
            enabled: screen.startEnabled
            Layout.fillWidth: true
            onClicked: screen.flow.beginStart()
        }
        RowLayout {
            spacing: 6
            Layout.alignment: Qt.AlignHCenter
            Icon {
                name: FastIcons.lock
                size: 11
                color: Theme.dim
            }
            Text {
                text: "We type the passcode. You never see it."
                font.pixelSize: 12
                color: Theme.dim
            }
        }
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: screen.startEnabled && !screen.namingDevice && !screen.pickingUnlock
                 && !screen.showingPasscodeScreen
        onActivated: startButton.clicked()
    }

    DeviceSheet {
        flow: screen.flow
        shown: screen.namingDevice
        onDismissed: screen.namingDevice = false
    }

    UnlockSheet {
        flow: screen.flow
        clock: screen.clock
        shown: screen.pickingUnlock
        onDismissed: screen.pickingUnlock = false
    }
}
