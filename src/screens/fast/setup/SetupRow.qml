import QtQuick
import Vantoria.Screens
import QtQuick.Layouts
import QtQuick.Templates as T

// A get-ready row: symbol, caption over a value, and a chip; the whole card is the button.
T.AbstractButton {
    id: row

    property string symbol
    property real iconSize: 18
    property string caption
    property string value
    property string actionIcon
    property string actionTitle

    implicitWidth: 320
    implicitHeight: 52
    leftPadding: 14
    rightPadding: 14
    opacity: enabled ? 1 : Theme.disabledOpacity
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: caption + " " + value + ". " + actionTitle
    Accessible.onPressAction: row.clicked()
    Keys.onReturnPressed: row.clicked()
    Keys.onEnterPressed: row.clicked()
    Keys.onSpacePressed: row.clicked()

    background: ContinuousRect {
        radius: 12
        color: Theme.raised
        borderColor: Theme.line
        borderWidth: 1
        FocusRing { visible: row.visualFocus; radius: 15 }
    }

    contentItem: RowLayout {
        spacing: 12
        Icon {
            name: row.symbol
            size: row.iconSize
            color: Theme.brass
            Layout.preferredWidth: 22
        }
        ColumnLayout {
            spacing: 1
            Layout.fillWidth: true
            Text {
                text: row.caption
                font.pixelSize: 11
                color: Theme.dim
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            Text {
                text: row.value
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: Theme.text
                elide: Text.ElideRight
                maximumLineCount: 1
                Layout.fillWidth: true
            }
        }
        RowAction {
            icon: row.actionIcon
            title: row.actionTitle
            Layout.leftMargin: 8 - parent.spacing
        }
    }
}
