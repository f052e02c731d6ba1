import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantoria.Sim

// System Settings, reduced to the two Privacy & Security panes the app sends people to.
// Its switches turn the app's permissions on and off; closing the window quits it.
Window {
    id: settings

    required property SimMac mac
    readonly property string bundleIdentifier: "com.apple.systempreferences"
    readonly property bool automationPane: mac.settingsPane === "Privacy_Automation"

    title: "System Settings"
    width: 460
    height: 320
    visible: mac.settingsOpen
    color: "#f5f5f7"
    onClosing: mac.closeSettings()

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        Label {
            text: "Privacy & Security"
            font.bold: true
            font.pixelSize: 17
        }
        RowLayout {
            spacing: 6
            Button {
                text: "Accessibility"
                checkable: true
                checked: !settings.automationPane
                onClicked: settings.mac.openSettings("Privacy_Accessibility")
            }
            Button {
                text: "Automation"
                checkable: true
                checked: settings.automationPane
                onClicked: settings.mac.openSettings("Privacy_Automation")
            }
        }
        Label {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            color: "#6e6e73"
            font.pixelSize: 12
            text: settings.automationPane
                  ? "Allow the applications below to control other applications."
                  : "Allow the applications below to control your computer."
        }
        SettingsRow {
            visible: !settings.automationPane && settings.mac.privacy.accessibilityListed
            label: "Vantoria"
            accessibleName: "Accessibility for Vantoria"
            on: settings.mac.privacy.accessibilityTrusted
            onToggled: on => settings.mac.privacy.accessibilityTrusted = on
        }
        SettingsRow {
            visible: settings.automationPane
                     && settings.mac.privacy.automation !== SimPrivacy.NotAsked
            label: "Vantoria \u2192 System Events"
            accessibleName: "System Events under Vantoria"
            on: settings.mac.privacy.automation === SimPrivacy.Allowed
            onToggled: on => settings.mac.privacy.setAutomationAllowed(on)
        }
        Label {
            visible: settings.automationPane
                     ? settings.mac.privacy.automation === SimPrivacy.NotAsked
                     : !settings.mac.privacy.accessibilityListed
            color: "#8e8e93"
            text: "No applications"
        }
        Item { Layout.fillHeight: true }
    }
}
