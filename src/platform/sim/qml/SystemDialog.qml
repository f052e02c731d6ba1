import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The look of the system's alerts: an icon, a bold message, a smaller detail and a row
// of buttons on the right, the last one the default (Return).
Window {
    id: dialog

    property string message
    property string detail
    property alias buttons: buttonRow.data
    readonly property bool systemWindow: true

    width: 300
    height: column.implicitHeight + 40
    flags: Qt.Dialog
    modality: Qt.NonModal
    color: "#f5f5f7"

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 20
        spacing: 10

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            width: 56
            height: 56
            radius: 12
            color: "#8e8e93"
            Accessible.ignored: true
            Text {
                anchors.centerIn: parent
                text: "\u2699"
                color: "white"
                font.pixelSize: 34
            }
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            font.bold: true
            font.pixelSize: 13
            text: dialog.message
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            font.pixelSize: 11
            color: "#3a3a3c"
            text: dialog.detail
        }
        RowLayout {
            id: buttonRow
            Layout.fillWidth: true
            Layout.topMargin: 6
            spacing: 8
        }
    }
}
