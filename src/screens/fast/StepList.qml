import QtQuick
import QtQuick.Layouts
import Vantoria.Screens

// Numbered lines in one panel, a divider between rows.
Panel {
    id: list

    property list<string> lines

    ColumnLayout {
        width: list.availableWidth
        spacing: 0

        Repeater {
            model: list.lines

            ColumnLayout {
                id: row
                required property int index
                required property string modelData
                Layout.fillWidth: true
                spacing: 0

                Rectangle {
                    visible: row.index > 0
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: Theme.line
                }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.margins: 12
                    spacing: 10

                    Item {
                        Layout.alignment: Qt.AlignTop
                        implicitWidth: 18
                        implicitHeight: 18
                        Rectangle {
                            anchors.fill: parent
                            radius: 9
                            color: "transparent"
                            border.color: Theme.lineStrong
                            border.width: 1
                        }
                        Text {
                            anchors.centerIn: parent
                            text: row.index + 1
                            font.pixelSize: 10
                            font.weight: Font.Medium
                            color: Theme.dim
                        }
                    }
                    Text {
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignTop
                        text: row.modelData
                        textFormat: Text.StyledText
                        font.family: Theme.styledFamily
                        font.pixelSize: 12
                        color: Theme.text
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }
}
