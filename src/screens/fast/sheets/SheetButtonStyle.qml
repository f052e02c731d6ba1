import QtQuick
import QtQuick.Templates as T
import Vantoria.Screens

// The buttons of the sheets: brass when primary, outlined otherwise. Not dimmed when
// disabled.
T.Button {
    id: control

    property bool primary: false

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: 32
    leftPadding: primary ? 16 : 14
    rightPadding: primary ? 16 : 14
    topPadding: 0
    bottomPadding: 0
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: control.clicked()
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    contentItem: Text {
        text: control.text
        font.pixelSize: 13
        font.weight: control.primary ? Font.DemiBold : Font.Medium
        color: control.primary ? Theme.textOnBrass : Theme.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: ContinuousRect {
        radius: 8
        color: control.primary ? Theme.brass : "transparent"
        opacity: control.primary && control.down ? 0.85 : 1
        borderColor: control.primary ? "transparent" : Theme.lineStrong
        borderWidth: control.primary ? 0 : 1
        FocusRing { visible: control.visualFocus; radius: 11 }
    }
}
