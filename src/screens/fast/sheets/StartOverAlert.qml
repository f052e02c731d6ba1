import QtQuick
import Vantoria.Screens
import QtQuick.Layouts
import QtQuick.Templates as T

// "Start over?": shows the passcode the phone may carry; Keep going closes, Start over
// cancels the setup.
T.Dialog {
    id: alert

    property bool shown: false
    property string text
    signal startOver()
    signal dismissed()

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: 300
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    // Modal until it starts to go: while it fades out, clicks reach the window.
    property bool leaving: false
    modal: !leaving
    focus: true
    padding: 20
    closePolicy: T.Popup.CloseOnEscape
    enter: PopupEnter {}
    exit: PopupExit {}
    title: "Start over?"

    onShownChanged: shown ? open() : close()
    onAboutToShow: leaving = false
    // As it starts to go, so the owner can show it again while it fades out.
    onAboutToHide: { leaving = true; dismissed() }

    contentItem: ColumnLayout {
        spacing: 10
        Text {
            text: alert.title
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: Theme.text
            Layout.fillWidth: true
        }
        Text {
            text: alert.text
            font.pixelSize: 12
            color: Theme.dim
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        RowLayout {
            spacing: 8
            Layout.topMargin: 6
            Item { Layout.fillWidth: true }
            SheetButtonStyle {
                objectName: "keepGoingButton"
                text: "Keep going"
                focus: true
                onClicked: alert.close()
            }
            SheetButtonStyle {
                objectName: "startOverButton"
                text: "Start over"
                primary: true
                onClicked: {
                    alert.close()
                    alert.startOver()
                }
            }
        }
    }
    background: ContinuousRect {
        radius: 12
        color: Theme.raised
        borderColor: Theme.lineStrong
        borderWidth: 1
        PopupShadow {}
    }
    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }
}
