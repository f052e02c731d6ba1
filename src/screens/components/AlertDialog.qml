import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Vantoria.Screens

// A modal message with its title, a line of detail and one OK button.
T.Dialog {
    id: dialog

    property string text

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: 300
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    // Modal until it starts to go: while it fades out, clicks reach the window.
    property bool leaving: false
    modal: !leaving
    focus: true
    padding: 0
    closePolicy: T.Popup.CloseOnEscape
    enter: PopupEnter {}
    exit: PopupExit {}
    onAboutToShow: leaving = false
    onAboutToHide: leaving = true

    contentItem: Rectangle {
        implicitWidth: children[0].implicitWidth + 40
        implicitHeight: children[0].implicitHeight + 40
        radius: 12
        color: Theme.raised
        border.color: Theme.lineStrong
        border.width: 1

        PopupShadow {}

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 20
            spacing: 10
            Accessible.role: Accessible.AlertMessage
            Accessible.name: dialog.title
            Text {
                text: dialog.title
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: Theme.text
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Text {
                text: dialog.text
                font.pixelSize: 12
                color: Theme.dim
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            PrimaryButtonStyle {
                objectName: "alertOk"
                text: "OK"
                compact: true
                focus: true
                Layout.alignment: Qt.AlignRight
                Layout.topMargin: 6
                onClicked: dialog.close()
            }
        }
    }
    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }
}
