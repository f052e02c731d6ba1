import QtQuick
import Vantoria.Screens

// The typing overlay's four dots, filling one by one; one element for screen readers,
// which hear how many digits are in.
Column {
    id: dots

    property bool reenter: false
    property int filled: 0
    property bool showsTitle: false

    spacing: 16
    Accessible.role: Accessible.StaticText
    Accessible.name: FastTexts.passcodeDotsName(reenter, filled)

    Text {
        visible: dots.showsTitle
        anchors.horizontalCenter: parent.horizontalCenter
        text: FastTexts.passcodeDotsTitle(dots.reenter)
        font.pixelSize: 15
        font.weight: Font.DemiBold
        color: Theme.text
        Accessible.ignored: true
    }
    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 18
        Accessible.ignored: true
        Repeater {
            model: 4
            Rectangle {
                required property int index
                width: 16
                height: 16
                radius: 8
                border.width: 1.5
                border.color: Qt.rgba(Theme.text.r, Theme.text.g, Theme.text.b, 0.8)
                color: index < dots.filled ? Theme.text : "transparent"
                Behavior on color {
                    ColorAnimation { duration: 120; easing.type: Easing.OutQuad }
                }
            }
        }
    }
}
