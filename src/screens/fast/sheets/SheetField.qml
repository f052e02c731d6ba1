import QtQuick
import Vantoria.Screens
import QtQuick.Layouts

// A labelled input box of the device sheet; the input goes inside.
ColumnLayout {
    id: field

    property string title
    default property alias input: box.data

    spacing: 6

    Text {
        text: field.title
        font.pixelSize: 12
        color: Theme.dim
        Accessible.ignored: true
    }
    Item {
        id: box
        Layout.fillWidth: true
        implicitHeight: children.length > 1 ? children[1].height + 18 : 36
        ContinuousRect {
            anchors.fill: parent
            radius: 9
            color: Theme.bg
            borderColor: Theme.lineStrong
            borderWidth: 1
        }
    }
}
