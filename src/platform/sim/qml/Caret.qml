import QtQuick

// The blinking insertion point of the phone's field being typed.
Rectangle {
    id: caret

    implicitWidth: 2
    implicitHeight: 20
    color: "#007aff"

    SequentialAnimation on opacity {
        running: caret.visible
        loops: Animation.Infinite
        NumberAnimation { to: 0; duration: 500; easing.type: Easing.InOutQuad }
        NumberAnimation { to: 1; duration: 500; easing.type: Easing.InOutQuad }
    }
}
