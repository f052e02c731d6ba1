import QtQuick
import QtQuick.Controls

// The round grey cross at the end of a phone field that empties it.
AbstractButton {
    id: button

    focusPolicy: Qt.NoFocus
    implicitWidth: 22
    implicitHeight: 22
    contentItem: Text {
        text: "\u2715"
        color: "white"
        font.pixelSize: 11
        font.bold: true
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: width / 2
        color: button.down ? "#8e8e93" : "#c7c7cc"
    }
}
