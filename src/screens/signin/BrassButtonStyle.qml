import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Vantoria.Screens

// The sign-in screen's send button: full width, faded until the address looks valid.
T.Button {
    id: control

    property bool ready: true
    property bool spinning: false

    implicitWidth: implicitContentWidth
    implicitHeight: 44
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: control.clicked()
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    contentItem: RowLayout {
        spacing: 8
        Item { Layout.fillWidth: true }
        Spinner {
            visible: control.spinning
            color: Theme.textOnBrass
            Layout.preferredWidth: 14
            Layout.preferredHeight: 14
        }
        Text {
            text: control.text
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: Theme.textOnBrass
        }
        Item { Layout.fillWidth: true }
    }

    background: ContinuousRect {
        radius: 12
        color: Theme.brass
        opacity: !control.ready ? 0.45 : control.down ? 0.85 : 1
        FocusRing { visible: control.visualFocus; radius: 15 }
    }
}
