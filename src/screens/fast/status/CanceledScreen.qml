import QtQuick
import Vantoria.Screens
import QtQuick.Layouts

// A setup cancelled after the passcode may have reached the phone: the passcode and how
// to turn it off.
ColumnLayout {
    id: screen
    objectName: "canceledScreen"

    property ScreenClock clock

    required property FastFlow flow

    spacing: 14

    ColumnLayout {
        spacing: 4
        Layout.fillWidth: true
        Heading { text: "Fast canceled"; Layout.fillWidth: true }
        Subtitle { text: "If your iPhone still has a passcode, it's this one:"; Layout.fillWidth: true }
    }
    CodeBox {
        code: screen.flow.stepCode
        highlighted: false
        Layout.fillWidth: true
    }
    TurnOffSteps { Layout.fillWidth: true }
    Item { Layout.fillHeight: true }
    SecondaryButtonStyle {
        objectName: "startOverButton"
        text: "Start over"
        Layout.fillWidth: true
        onClicked: screen.flow.startOver()
    }
}
