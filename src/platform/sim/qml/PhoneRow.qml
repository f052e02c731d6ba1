import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// One row of a phone list; rows of screens the simulation leaves out are disabled.
ItemDelegate {
    id: row

    property string label
    property bool danger: false

    // A phone's buttons never take the Mac's keyboard focus.
    focusPolicy: Qt.NoFocus
    Layout.fillWidth: true
    implicitHeight: 44
    text: label
    Accessible.name: label

    background: Rectangle {
        radius: 10
        color: row.down ? "#e5e5ea" : "white"
    }
    contentItem: RowLayout {
        Label {
            Layout.fillWidth: true
            text: row.label
            color: !row.enabled ? "#aeaeb2" : row.danger ? "#ff3b30" : "black"
            font.pixelSize: 15
        }
        Label {
            visible: !row.danger
            text: "\u203a"
            color: "#c7c7cc"
            font.pixelSize: 20
        }
    }
}
