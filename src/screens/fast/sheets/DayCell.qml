import QtQuick
import Vantoria.Screens
import QtQuick.Layouts
import QtQuick.Templates as T

// One day of the unlock picker's grid.
T.AbstractButton {
    id: cell

    required property int index
    required property string label
    required property bool selected
    required property bool today
    required property bool firstOfMonth
    required property bool allowed
    signal activated(int index)

    text: label
    enabled: allowed
    opacity: allowed ? 1 : 0.25
    implicitHeight: 30
    Layout.fillWidth: true
    Layout.minimumWidth: 10
    Layout.preferredWidth: 1
    Layout.minimumHeight: 30
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: label + (today ? ", today" : "") + (selected ? ", selected" : "")
    Accessible.onPressAction: cell.activated(index)
    Keys.onSpacePressed: cell.activated(index)
    onClicked: activated(index)

    background: ContinuousRect {
        radius: 8
        color: cell.selected ? Theme.brass : "transparent"
        FocusRing { visible: cell.visualFocus; radius: 11 }
    }
    contentItem: Text {
        text: cell.label
        font.pixelSize: cell.firstOfMonth ? 12 : 13
        font.weight: cell.selected ? Font.DemiBold : Font.Normal
        color: cell.selected ? Theme.textOnBrass : cell.today ? Theme.brass : Theme.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
