import QtQuick
import Vantoria.Screens

// How to switch the Screen Time passcode off with the code shown above.
StepList {
    lines: [
        "Open " + StepPhrase.bold("Settings → Screen Time") + ".",
        "Tap " + StepPhrase.bold("Change Screen Time Passcode") + ".",
        "Tap " + StepPhrase.bold("Turn Off Screen Time Passcode") + " and enter the code."
    ]
}
