import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantoria.Sim

// A passcode screen: the title, four dots that fill as digits arrive, a message after a
// mismatch, and the number pad.
Item {
    id: pad

    required property SimPhone phone
    readonly property int filled: phone.enteredDigits

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 14
        spacing: 14

        Button {
            focusPolicy: Qt.NoFocus
            flat: true
            text: "Cancel"
            onClicked: pad.phone.back()
        }
        Label {
            Layout.fillWidth: true
            Layout.topMargin: 20
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: pad.phone.title
            font.pixelSize: 18
        }
        Row {
            Layout.alignment: Qt.AlignHCenter
            spacing: 18
            Accessible.role: Accessible.StaticText
            Accessible.name: pad.phone.enteredDigits + " of 4 digits entered"
            Repeater {
                model: [pad.filled > 0, pad.filled > 1, pad.filled > 2, pad.filled > 3]
                Rectangle {
                    required property bool modelData
                    width: 14
                    height: 14
                    radius: 7
                    border.color: "black"
                    border.width: 1.5
                    color: modelData ? "black" : "transparent"
                }
            }
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: "#ff3b30"
            text: pad.phone.message
        }
        Item { Layout.fillHeight: true }
        GridLayout {
            Layout.alignment: Qt.AlignHCenter
            columns: 3
            rowSpacing: 10
            columnSpacing: 18
            PadKey { digit: "1"; phone: pad.phone }
            PadKey { digit: "2"; phone: pad.phone }
            PadKey { digit: "3"; phone: pad.phone }
            PadKey { digit: "4"; phone: pad.phone }
            PadKey { digit: "5"; phone: pad.phone }
            PadKey { digit: "6"; phone: pad.phone }
            PadKey { digit: "7"; phone: pad.phone }
            PadKey { digit: "8"; phone: pad.phone }
            PadKey { digit: "9"; phone: pad.phone }
            Item { implicitWidth: 64 }
            PadKey { digit: "0"; phone: pad.phone }
            Button {
                focusPolicy: Qt.NoFocus
                implicitWidth: 64
                flat: true
                text: "Delete"
                opacity: pad.filled > 0 ? 1 : 0
                enabled: pad.filled > 0
                onClicked: pad.phone.pressBackspace()
            }
        }
    }
}
