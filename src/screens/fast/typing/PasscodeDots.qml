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
        PasscodeDot { filled: dots.filled > 0 }
        PasscodeDot { filled: dots.filled > 1 }
        PasscodeDot { filled: dots.filled > 2 }
        PasscodeDot { filled: dots.filled > 3 }
    }
}
