import QtQuick
import Vantoria.Screens

// A pop-up's way out: a short fade. Off where motion is off.
Transition {
    enabled: Motion.enabled
    NumberAnimation {
        property: "opacity"
        from: 1
        to: 0
        duration: Motion.popupDuration
        easing.type: Easing.InCubic
    }
}
