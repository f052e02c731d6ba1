import QtQuick
import Vantoria.Screens
import QtQuick.Templates as T

// The big brass button of a step: full width, at least 46 high; disabled it keeps its
// label on a faint brass wash.
T.Button {
    id: control

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(46, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 14
    rightPadding: 14
    topPadding: 6
    bottomPadding: 6
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: control.clicked()
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    contentItem: Text {
        text: control.text
        font.pixelSize: 15
        font.weight: Font.DemiBold
        color: control.enabled ? Theme.textOnBrass : Theme.dim
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: ContinuousRect {
        radius: 12
        color: control.enabled
               ? Qt.rgba(Theme.brass.r, Theme.brass.g, Theme.brass.b, control.down ? 0.85 : 1)
               : Qt.rgba(Theme.brass.r, Theme.brass.g, Theme.brass.b, 0.12)
        FocusRing { visible: control.visualFocus; radius: 15 }
    }
}
