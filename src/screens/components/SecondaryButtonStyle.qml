import QtQuick
import QtQuick.Templates as T
import Vantoria.Screens

// The bordered button: fills the width, raised fill while pressed.
T.Button {
    id: control

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(40, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 14
    rightPadding: 14
    topPadding: 4
    bottomPadding: 4
    opacity: enabled ? 1 : Theme.disabledOpacity
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: control.clicked()
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    contentItem: Text {
        text: control.text
        font.pixelSize: 14
        font.weight: Font.Medium
        color: Theme.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: ContinuousRect {
        radius: Theme.radius
        color: control.down ? Theme.raised : "transparent"
        borderColor: Theme.lineStrong
        borderWidth: 1
        FocusRing { visible: control.visualFocus; radius: Theme.radius + 3 }
    }
}
