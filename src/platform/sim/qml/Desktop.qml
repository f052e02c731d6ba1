pragma ComponentBehavior: Bound

import QtQuick
import QtQml.Models
import Vantoria.Sim

// Every window of the simulated Mac, beside the app's own window. The Dock is made at
// once; each other window is made the first time it opens and kept from then on. They are
// placed side by side to the right of the app's window (the phone, then System Settings
// with the system's dialogs below it) and the Dock at the bottom, so the whole scene is
// in view also where no window manager places windows (a bare X server).
QtObject {
    id: desktop

    required property SimMac mac

    readonly property int margin: 24
    readonly property int phoneX: margin + 400 + margin
    readonly property int settingsX: phoneX + 360 + margin
    readonly property int dialogY: margin + 320 + margin

    property Dock dock: Dock { mac: desktop.mac }

    property Instantiator phone: Instantiator {
        property bool made: false
        active: made || desktop.mac.mirroringOpen
        onObjectAdded: made = true
        PhoneWindow {
            mac: desktop.mac
            x: desktop.phoneX
            y: desktop.margin
        }
    }
    property Instantiator accessibilityPrompt: Instantiator {
        property bool made: false
        active: made || desktop.mac.privacy.accessibilityPromptOpen
        onObjectAdded: made = true
        AccessibilityPrompt {
            mac: desktop.mac
            x: desktop.settingsX
            y: desktop.dialogY
        }
    }
    property Instantiator consentDialog: Instantiator {
        property bool made: false
        active: made || desktop.mac.privacy.consentQuestionOpen
        onObjectAdded: made = true
        ConsentDialog {
            mac: desktop.mac
            x: desktop.settingsX
            y: desktop.dialogY
        }
    }
    property Instantiator settings: Instantiator {
        property bool made: false
        active: made || desktop.mac.settingsOpen
        onObjectAdded: made = true
        SettingsWindow {
            mac: desktop.mac
            x: desktop.settingsX
            y: desktop.margin
        }
    }
}
