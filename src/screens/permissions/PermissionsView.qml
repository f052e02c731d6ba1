import QtQuick
import QtQuick.Layouts
import Vantoria.Screens

// The two permissions typing needs, each with its state and a button to ask for it.
// The window moves on by itself once both are on. The column sits in the middle of the
// window's height.
ColumnLayout {
    id: view

    required property Permissions permissions

    spacing: 16

    PermissionRows {
        id: rows
        permissions: view.permissions
    }

    Item { Layout.fillHeight: true }
    Heading {
        text: "Two permissions first"
        Layout.fillWidth: true
    }
    Subtitle {
        text: "So Vantoria can type into iPhone Mirroring. You only do this once."
        Layout.fillWidth: true
    }
    Panel {
        Layout.fillWidth: true
        ColumnLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 0
            PermissionRow {
                objectName: "accessibilityRow"
                title: "Accessibility"
                granted: rows.accessibilityGranted
                detail: rows.accessibilityDetail
                buttonTitle: rows.accessibilityButton
                onRequested: view.permissions.requestAccessibility()
                Layout.fillWidth: true
            }
            Rectangle {
                color: Theme.line
                implicitHeight: 1
                Layout.fillWidth: true
            }
            PermissionRow {
                objectName: "automationRow"
                title: "Automation"
                granted: rows.automationGranted
                detail: rows.automationDetail
                buttonTitle: rows.automationButton
                onRequested: view.permissions.requestAutomation()
                Layout.fillWidth: true
            }
        }
    }
    Subtitle {
        text: "Moves on by itself once both are on."
        horizontalAlignment: Text.AlignHCenter
        Layout.fillWidth: true
    }
    Item { Layout.fillHeight: true }
}
