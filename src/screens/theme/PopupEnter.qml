import QtQuick
import Vantoria.Screens

// A pop-up's way in: a short fade as it grows to full size. Off where motion is off.
Transition {
    enabled: Motion.enabled
    NumberAnimation {
        property: "opacity"
        from: 0
        to: 1
        duration: Motion.popupDuration
        easing.type: Easing.OutCubic
    }
    NumberAnimation {
        property: "scale"
        from: 0.96
        to: 1
        duration: Motion.popupDuration
        easing.type: Easing.OutCubic
    }
}
