import QtQuick
import QtQuick.Templates as T
import Vantoria.Screens

// The text-only button, in a colour of the caller's choice.
T.Button {
    id: control

    property color color: Theme.dim

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(24, implicitContentHeight + topPadding + bottomPadding)
    padding: 0
    opacity: enabled ? 1 : Theme.disabledOpacity
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: control.clicked()
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    contentItem: Text {
        text: control.text
        font.pixelSize: 12
        color: control.color
        opacity: control.down ? 0.7 : 1
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Item {
        FocusRing { visible: control.visualFocus; radius: 6 }
    }
}
