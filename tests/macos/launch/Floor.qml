import QtQuick

// The smallest Qt Quick window: what any Qt Quick app pays before its own first frame.
Window {
    width: 400
    height: 700
    visible: true
    color: "#0A0B0D"
    Text { anchors.centerIn: parent; text: "Floor"; color: "white" }
}
