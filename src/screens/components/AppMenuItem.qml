import QtQuick
import QtQuick.Templates as T
import Vantoria.Screens

// One entry of an AppMenu; a disabled entry is information only.
T.MenuItem {
    id: item

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: visible ? 24 : 0
    height: visible ? implicitHeight : 0
    leftPadding: 10
    rightPadding: 10
    Accessible.role: Accessible.MenuItem
    Accessible.name: text

    contentItem: Text {
        text: item.text
        font.pixelSize: 13
        color: item.enabled ? (item.highlighted ? Theme.textOnBrass : Theme.text) : Theme.dim
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideMiddle
    }
    background: ContinuousRect {
        radius: 5
        color: item.highlighted && item.enabled ? Theme.brass : "transparent"
    }
}
