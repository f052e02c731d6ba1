import QtQuick
import QtQuick.Layouts
import Vantoria.Screens

// One permission: its mark, title and detail, and while not granted a button.
Item {
    id: row

    property string title
    property string detail
    property string buttonTitle
    property bool granted: false
    signal requested()

    implicitHeight: content.implicitHeight + 24
    implicitWidth: content.implicitWidth + 24

    RowLayout {
        id: content
        x: 12
        y: 12
        width: row.width - 24
        spacing: 12

        Icon {
            name: row.granted ? Theme.iconCheckCircle : Theme.iconCircle
            color: row.granted ? Theme.ok : Theme.dim
            size: 16
        }
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            Text {
                text: row.title
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: Theme.text
            }
            Text {
                objectName: "detail"
                text: row.detail
                font.pixelSize: 11
                color: row.granted ? Theme.ok : Theme.dim
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
        Item { Layout.minimumWidth: 8 }
        PrimaryButtonStyle {
            objectName: "requestButton"
            visible: !row.granted
            compact: true
            text: row.buttonTitle
            Accessible.description: row.title
            onClicked: row.requested()
        }
    }
}
