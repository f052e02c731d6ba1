import QtQuick
import Vantoria.Screens

// A miniature of the phone's "Set a Screen Time Passcode" screen, twice as high as wide;
// every length is in units of width / 96.
Item {
    id: picture

    property real pictureWidth: 96
    readonly property real u: pictureWidth / 96
    readonly property color ink: "#1C1C1E"

    implicitWidth: pictureWidth
    implicitHeight: 2 * pictureWidth
    Accessible.role: Accessible.Graphic
    Accessible.name: "iPhone screen: Set a Screen Time Passcode, four empty circles"

    ContinuousRect {
        anchors.fill: parent
        radius: 14 * picture.u
        color: "#F2F1F6"
    }
    Column {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -12 * picture.u
        spacing: 9 * picture.u

        Text {
            visible: picture.pictureWidth >= 60
            anchors.horizontalCenter: parent.horizontalCenter
            width: picture.pictureWidth - 12 * picture.u
            text: "Set a Screen Time Passcode"
            font.pixelSize: Math.max(1, 6.5 * picture.u)
            font.weight: Font.DemiBold
            color: picture.ink
            horizontalAlignment: Text.AlignHCenter
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Math.max(1, 3.25 * picture.u)
            maximumLineCount: 1
            Accessible.ignored: true
        }
        Rectangle {
            visible: picture.pictureWidth < 60
            anchors.horizontalCenter: parent.horizontalCenter
            width: 60 * picture.u
            height: 5 * picture.u
            radius: height / 2
            color: Qt.rgba(picture.ink.r, picture.ink.g, picture.ink.b, 0.7)
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 7 * picture.u
            PictureRing { u: picture.u; ink: picture.ink }
            PictureRing { u: picture.u; ink: picture.ink }
            PictureRing { u: picture.u; ink: picture.ink }
            PictureRing { u: picture.u; ink: picture.ink }
        }
    }
    ContinuousRect {
        anchors.fill: parent
        radius: 14 * picture.u
        color: "transparent"
        borderColor: "#3A3B40"
        borderWidth: Math.max(3 * picture.u, 1.5)
    }
}
