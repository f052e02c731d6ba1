import QtQuick
import Vantoria.Sim

// Every window of the simulated Mac; made once, beside the app's own window.
QtObject {
    id: desktop

    required property SimMac mac

    property Dock dock: Dock { mac: desktop.mac }
    property PhoneWindow phone: PhoneWindow { mac: desktop.mac }
    property AccessibilityPrompt accessibilityPrompt: AccessibilityPrompt { mac: desktop.mac }
    property ConsentDialog consentDialog: ConsentDialog { mac: desktop.mac }
    property SettingsWindow settings: SettingsWindow { mac: desktop.mac }
}
