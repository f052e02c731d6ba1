import QtQuick
import Vantoria.Screens
import QtQuick.Layouts
import QtQuick.Templates as T

// One device choice of the device sheet.
T.AbstractButton {
    id: tile

    property string symbol
    property bool selected: false

    implicitHeight: Math.max(72, implicitContentHeight + 20)
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.RadioButton
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: selected
    Accessible.onPressAction: tile.clicked()
    Keys.onReturnPressed: (event) => event.accepted = false
    Keys.onSpacePressed: tile.clicked()

    background: ContinuousRect {
        radius: 12
        color: tile.selected ? Theme.lineStrong : Theme.raised
        borderColor: tile.selected ? Qt.rgba(Theme.brass.r, Theme.brass.g, Theme.brass.b, 0.6)
                                   : Theme.line
        borderWidth: 1
        FocusRing { visible: tile.visualFocus; radius: 15 }
    }
    contentItem: ColumnLayout {
        spacing: 6
        Item { Layout.fillHeight: true }
        Icon {
            name: tile.symbol
            size: 22
            color: tile.selected ? Theme.brass : Theme.dim
            Layout.alignment: Qt.AlignHCenter
        }
        Text {
            text: tile.text
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: tile.selected ? Theme.text : Theme.dim
            Layout.alignment: Qt.AlignHCenter
        }
        Item { Layout.fillHeight: true }
    }
}
