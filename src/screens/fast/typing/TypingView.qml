import QtQuick
import Vantoria.Screens
import QtQuick.Layouts

// Shown while the app types into the phone: hands off, a countdown, then the passcode's
// dots or the account's progress bar. Stop (also Escape) only during the passcode's
// countdown.
Item {
    id: view
    objectName: "typingView"

    property ScreenClock clock

    required property FastFlow flow

    TypingState {
        id: typing
        flow: view.flow
    }

    Shortcut {
        sequence: "Escape"
        enabled: typing.stopShown
        onActivated: typing.stop()
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width, 360)
        spacing: 12

        RowLayout {
            spacing: 6
            Layout.alignment: Qt.AlignHCenter
            Icon {
                name: FastIcons.keyboard
                size: 11
                weight: Font.DemiBold
                color: Theme.brass
            }
            Eyebrow { text: "Hands off the keyboard" }
        }
        Heading {
            objectName: "typingHeading"
            text: typing.heading
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
        PasscodeDots {
            objectName: "passcodeDots"
            visible: typing.passcodeStage
            reenter: typing.dotsReenter
            filled: typing.dotsFilled
            showsTitle: typing.dotsShowTitle
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 18
            Layout.bottomMargin: 18
        }
        BrassProgressBar {
            visible: !typing.passcodeStage
            value: typing.progress
            Layout.alignment: Qt.AlignHCenter
        }
        Subtitle {
            objectName: "typingBottomLine"
            text: typing.bottomLine
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
        QuietButtonStyle {
            objectName: "stopButton"
            visible: typing.stopShown
            text: "Stop"
            color: Theme.dim
            Layout.preferredWidth: 140
            Layout.alignment: Qt.AlignHCenter
            onClicked: typing.stop()
        }
    }
}
