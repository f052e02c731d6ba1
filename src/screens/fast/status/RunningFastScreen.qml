import QtQuick
import Vantoria.Screens
import QtQuick.Layouts

// A running fast: what it is for, the time left, how far along, when it ends. Redrawn
// once a second; tells the flow when the end passes.
Item {
    id: screen
    objectName: "runningFastScreen"

    required property FastFlow flow
    required property ScreenClock clock

    RunningFastClock {
        id: fastClock
        clock: screen.clock
        startedAt: screen.flow.runningFastStartedAt
        endsAt: screen.flow.runningFastEndsAt
        onEndReached: screen.flow.beginFastEnded()
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: parent.width
        spacing: 10

        Item {
            implicitWidth: 56
            implicitHeight: 56
            Layout.alignment: Qt.AlignHCenter
            ContinuousRect {
                anchors.fill: parent
                radius: 16
                color: Theme.raised
                borderColor: Theme.line
                borderWidth: 1
            }
            Icon {
                anchors.centerIn: parent
                name: FastIcons.device(FastTexts.deviceSymbol(screen.flow.runningFastDevice))
                size: 26
                color: Theme.brass
            }
        }
        Text {
            objectName: "fastName"
            text: screen.flow.runningFastName
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: Theme.text
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        TabularText {
            objectName: "timeLeft"
            text: fastClock.timeLeft
            font.pixelSize: 44
            font.weight: Font.Bold
            Layout.alignment: Qt.AlignHCenter
            Accessible.name: "Time left: " + text
        }
        BrassProgressBar {
            value: fastClock.elapsed
            Layout.preferredWidth: 140
            Layout.alignment: Qt.AlignHCenter
        }
        Text {
            objectName: "endsAt"
            text: "Ends " + fastClock.ends
            font.pixelSize: 12
            color: Theme.text
            Layout.alignment: Qt.AlignHCenter
        }
        Note {
            objectName: "runningStatus"
            visible: screen.flow.status.length > 0
            text: screen.flow.status
            Layout.maximumWidth: 260
            Layout.alignment: Qt.AlignHCenter
        }
        Text {
            visible: FastTexts.noteShown(screen.flow.runningFastNote)
            text: FastTexts.quoted(screen.flow.runningFastNote)
            font.pixelSize: 13
            font.italic: true
            color: Theme.text
            opacity: 0.8
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Layout.maximumWidth: 260
            Layout.alignment: Qt.AlignHCenter
        }
        Subtitle {
            text: "Your code appears here when it ends. We'll email it too."
            horizontalAlignment: Text.AlignHCenter
            Layout.maximumWidth: 240
            Layout.alignment: Qt.AlignHCenter
        }
    }
}
