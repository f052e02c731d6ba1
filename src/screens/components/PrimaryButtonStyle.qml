import QtQuick
import QtQuick.Templates as T
import Vantoria.Screens

// The brass button: fills the width, or hugs its label when compact.
T.Button {
    id: control

    property bool compact: false

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(compact ? 26 : 40, implicitContentHeight + topPadding + bottomPadding)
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
        font.pixelSize: control.compact ? 12 : 14
        font.weight: Font.DemiBold
        color: Theme.textOnBrass
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: ContinuousRect {
        radius: control.compact ? 7 : Theme.radius
        color: Theme.brass
        opacity: control.down ? 0.85 : 1
        FocusRing { visible: control.visualFocus; radius: parent.radius }
    }
}
