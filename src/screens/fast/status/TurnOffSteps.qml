import QtQuick
import Vantoria.Screens

// How to switch the Screen Time passcode off with the code shown above.
StepList {
    lines: [
        "Open " + FastTexts.bold("Settings → Screen Time") + ".",
        "Tap " + FastTexts.bold("Change Screen Time Passcode") + ".",
        "Tap " + FastTexts.bold("Turn Off Screen Time Passcode") + " and enter the code."
    ]
}
