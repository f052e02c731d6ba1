import QtQuick
import QtQuick.Templates as T
import Vantoria.Screens

// The sign-in text field: raised box, brass border and halo while focused.
T.TextField {
    id: field

    property bool large: false

    implicitWidth: 200
    implicitHeight: large ? 46 : 40
    leftPadding: 12
    rightPadding: 12
    topPadding: 0
    bottomPadding: 0
    verticalAlignment: TextInput.AlignVCenter
    font.pixelSize: large ? 20 : 14
    font.weight: large ? Font.Medium : Font.Normal
    color: Theme.text
    placeholderTextColor: Qt.rgba(Theme.dim.r, Theme.dim.g, Theme.dim.b, 0.6)
    selectionColor: Qt.rgba(Theme.brass.r, Theme.brass.g, Theme.brass.b, 0.35)
    selectedTextColor: Theme.text
    Accessible.role: Accessible.EditableText
    Accessible.name: placeholderText

    background: Item {
        Text {
            x: field.leftPadding
            anchors.verticalCenter: parent.verticalCenter
            text: field.placeholderText
            visible: field.length === 0 && field.preeditText === ""
            color: field.placeholderTextColor
            font: field.font
            z: 1
        }
        ContinuousRect {
            anchors.fill: parent
            anchors.margins: -3
            radius: 13
            color: field.activeFocus ? Qt.rgba(Theme.brass.r, Theme.brass.g, Theme.brass.b, 0.18)
                                     : "transparent"
        }
        ContinuousRect {
            anchors.fill: parent
            radius: 10
            color: Theme.raised
            borderColor: field.activeFocus ? Theme.brass : Theme.lineStrong
            borderWidth: 1
        }
    }
}
