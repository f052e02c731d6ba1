import QtQuick
import Vantoria.Screens
import QtQuick.Templates as T

// A row's own button: brass when primary, outlined otherwise; 32 high.
T.Button {
    id: control

    property bool primary: false

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: 32
    leftPadding: 14
    rightPadding: 14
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
        font.weight: Font.DemiBold
        color: control.primary ? Theme.textOnBrass : Theme.dim
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: ContinuousRect {
        radius: 9
        color: control.primary
               ? Qt.rgba(Theme.brass.r, Theme.brass.g, Theme.brass.b, control.down ? 0.8 : 1)
               : "transparent"
        borderColor: control.primary ? "transparent" : Theme.lineStrong
        borderWidth: control.primary ? 0 : 1
        FocusRing { visible: control.visualFocus; radius: 12 }
    }
}
