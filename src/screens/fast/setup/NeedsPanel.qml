import QtQuick
import QtQuick.Layouts
import Vantoria.Screens

// What the person needs before starting: three rows on a rounded panel.
Item {
    id: needs

    implicitHeight: rows.implicitHeight + 28
    implicitWidth: rows.implicitWidth + 32

    ContinuousRect {
        anchors.fill: parent
        radius: 14
        color: Theme.raised
        borderColor: Theme.line
        borderWidth: 1
    }
    ColumnLayout {
        id: rows
        x: 16
        y: 14
        width: needs.width - 32
        spacing: 10

        Text {
            text: "WHAT YOU’LL NEED"
            font.pixelSize: 11
            font.weight: Font.Bold
            font.letterSpacing: 0.8
            color: Theme.dim
        }
        Repeater {
            model: [
                { symbol: Theme.iconDisplay, text: "A Mac with iPhone Mirroring" },
                { symbol: Theme.iconPhone, text: "An iPhone on iOS 18 or later" },
                { symbol: Theme.iconClock, text: "About 5 minutes to set up" }
            ]
            RowLayout {
                id: need
                required property var modelData
                spacing: 10
                Icon {
                    name: need.modelData.symbol
                    color: Theme.brass
                    size: 13
                    Layout.preferredWidth: 18
                }
                Text {
                    text: need.modelData.text
                    font.pixelSize: 13
                    color: Theme.text
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
