import QtQuick
import Vantoria.Screens
import QtQuick.Layouts

// The fast has ended: fetching the passcode, then showing it with the steps to turn the
// Screen Time passcode off.
ColumnLayout {
    id: screen
    objectName: "fastOverScreen"

    property ScreenClock clock

    required property FastFlow flow
    readonly property bool hasCode: flow.stepCode !== ""

    spacing: 14

    ColumnLayout {
        spacing: 4
        Layout.fillWidth: true
        Eyebrow { text: screen.flow.runningFastName; Layout.fillWidth: true; elide: Text.ElideRight }
        Heading {
            objectName: "fastOverHeading"
            text: FastTexts.fastOverHeading(screen.hasCode)
            Layout.fillWidth: true
        }
    }

    CodeBox {
        visible: screen.hasCode
        code: screen.flow.stepCode
        highlighted: true
        Layout.fillWidth: true
    }
    TurnOffSteps {
        visible: screen.hasCode
        Layout.fillWidth: true
    }
    // While the code is fetched the spinner stands alone under the heading that says so:
    // it sits in the middle of the space left, not in a corner.
    Item {
        visible: fetchSpinner.visible
        Layout.fillHeight: true
    }
    Spinner {
        id: fetchSpinner
        objectName: "fetchSpinner"
        visible: FastTexts.fetchSpinnerShown(screen.hasCode, screen.flow.status)
        Layout.alignment: Qt.AlignHCenter
    }
    StatusNote {
        status: screen.flow.status
        busy: screen.flow.busy
        Layout.fillWidth: true
    }
    Item { Layout.fillHeight: true }
    PrimaryButtonStyle {
        id: turnedOff
        objectName: "turnedOffButton"
        visible: screen.hasCode
        text: "I've turned it off"
        enabled: !screen.flow.busy
        Layout.fillWidth: true
        onClicked: screen.flow.beginFinishFast()
    }
    SecondaryButtonStyle {
        objectName: "tryAgainButton"
        visible: FastTexts.tryAgainShown(screen.hasCode, screen.flow.busy, screen.flow.status)
        text: "Try again"
        Layout.fillWidth: true
        onClicked: screen.flow.beginShowCode()
    }
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: turnedOff.visible && turnedOff.enabled
        onActivated: turnedOff.clicked()
    }
}
