import QtQuick
import Vantoria.Screens
import QtQuick.Layouts

// The chip at the right end of a row; the row's button does the work.
Item {
    id: chip

    property string icon
    property string title

    implicitWidth: content.implicitWidth + 20
    implicitHeight: 26
    Accessible.ignored: true

    ContinuousRect {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(Theme.brass.r, Theme.brass.g, Theme.brass.b, 0.14)
        borderColor: Qt.rgba(Theme.brass.r, Theme.brass.g, Theme.brass.b, 0.35)
        borderWidth: 1
    }
    RowLayout {
        id: content
        anchors.centerIn: parent
        spacing: 5
        Icon {
            name: chip.icon
            size: 11
            weight: Font.DemiBold
            color: Theme.brass
        }
        Text {
            text: chip.title
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: Theme.brass
        }
    }
}
