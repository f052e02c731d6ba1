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
    modal: true
    focus: true
    padding: 20
    closePolicy: T.Popup.CloseOnEscape

    contentItem: ColumnLayout {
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
    background: ContinuousRect {
        radius: 12
        color: Theme.raised
        borderColor: Theme.lineStrong
        borderWidth: 1
    }
    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }
}
