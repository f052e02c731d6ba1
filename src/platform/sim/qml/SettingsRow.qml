import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// One application in a privacy list, with its switch.
Rectangle {
    id: row

    property string label
    property string accessibleName: label
    property bool on
    signal toggled(bool on)

    Layout.fillWidth: true
    implicitHeight: 40
    radius: 8
    color: "white"
    border.color: "#d2d2d7"

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 8
        Label {
            Layout.fillWidth: true
            text: row.label
        }
        Switch {
            checked: row.on
            Accessible.name: row.accessibleName
            onToggled: row.toggled(checked)
        }
    }
}
