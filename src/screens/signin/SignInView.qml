import QtQuick
import QtQuick.Layouts
import Vantoria.Screens

// The screen while no one is signed in: the address form, then the code form.
Item {
    id: view

    required property Auth auth
    required property ScreenClock clock

    implicitWidth: 336
    implicitHeight: column.implicitHeight + 16 + footer.implicitHeight

    SignInForm {
        id: form
        auth: view.auth
        clock: view.clock
        emphasis: Theme.text
        onFocusField: view.focusField()
    }

    function focusField() {
        if (form.codeSent)
            codeForm.focusField()
        else
            emailForm.focusField()
    }

    Component.onCompleted: focusField()

    Item {
        id: main
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: footer.top
        anchors.bottomMargin: 16

        ColumnLayout {
            id: column
            width: parent.width
            anchors.verticalCenter: parent.verticalCenter
            spacing: 36

            SignInBrand { Layout.fillWidth: true }

            SignInEmailForm {
                id: emailForm
                visible: !form.codeSent
                form: form
                Layout.fillWidth: true
            }
            SignInCodeForm {
                id: codeForm
                visible: form.codeSent
                form: form
                Layout.fillWidth: true
                onVisibleChanged: if (visible) focusField()
            }
            Note {
                objectName: "signInError"
                visible: form.error !== ""
                text: form.error
                color: Theme.danger
                Layout.fillWidth: true
            }
            NeedsPanel {
                visible: !form.codeSent
                Layout.fillWidth: true
            }
        }
    }

    SignInFooter {
        id: footer
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }
}
