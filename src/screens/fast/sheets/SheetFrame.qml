import QtQuick
import Vantoria.Screens
import QtQuick.Templates as T

// The frame both sheets share: 352 wide, padded 20, on the sheet colour, modal over the
// window. Escape cancels; `shown` follows the owner's flag and dismissed() clears it.
T.Popup {
    id: sheet

    property bool shown: false
    signal dismissed()

    parent: T.Overlay.overlay
    x: Math.round((parent.width - width) / 2)
    y: Math.round((parent.height - height) / 2)
    width: 352
    padding: 20
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    // Modal until it starts to go: while it fades out, clicks reach the window.
    property bool leaving: false
    modal: !leaving
    focus: true
    closePolicy: T.Popup.CloseOnEscape
    enter: PopupEnter {}
    exit: PopupExit {}

    onShownChanged: shown ? open() : close()
    onAboutToShow: leaving = false
    // As it starts to go, so the owner can show it again while it fades out.
    onAboutToHide: { leaving = true; dismissed() }

    background: Rectangle {
        color: "#15171B"
        radius: 12
        border.color: Theme.lineStrong
        border.width: 1
        PopupShadow {}
    }
    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }
}
