import QtQuick

// A soft shadow under a pop-up's frame, a little lower than the frame: a blurred rounded
// square stretched by its edges. Put it inside the frame; it draws behind it.
BorderImage {
    anchors.fill: parent
    anchors.leftMargin: -14
    anchors.rightMargin: -14
    anchors.topMargin: -11
    anchors.bottomMargin: -17
    z: -1
    source: "qrc:/Vantoria/Screens/theme/images/popup-shadow.png"
    border.left: 24
    border.top: 24
    border.right: 24
    border.bottom: 24
    smooth: true
}
