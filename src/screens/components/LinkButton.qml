import QtQuick
import QtQuick.Templates as T
import Vantoria.Screens

// A link inside a line of text; opens its address in the web browser.
T.Button {
    id: control

    property string link

    implicitWidth: implicitContentWidth
    implicitHeight: implicitContentHeight
    padding: 0
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Link
    Accessible.name: text
    Accessible.onPressAction: control.clicked()
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()
    onClicked: Qt.openUrlExternally(link)

    contentItem: Text {
        text: control.text
        font.pixelSize: 11
        font.underline: control.hovered || control.visualFocus
        color: Theme.brass
    }
    background: Item {}

    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
