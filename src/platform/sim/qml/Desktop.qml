import QtQuick
import Vantoria.Sim

// Every window of the simulated Mac; made once, beside the app's own window. They are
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
    property PhoneWindow phone: PhoneWindow {
        mac: desktop.mac
        x: desktop.phoneX
        y: desktop.margin
    }
    property AccessibilityPrompt accessibilityPrompt: AccessibilityPrompt {
        mac: desktop.mac
        x: desktop.settingsX
        y: desktop.dialogY
    }
    property ConsentDialog consentDialog: ConsentDialog {
        mac: desktop.mac
        x: desktop.settingsX
        y: desktop.dialogY
    }
    property SettingsWindow settings: SettingsWindow {
        mac: desktop.mac
        x: desktop.settingsX
        y: desktop.margin
    }
}
