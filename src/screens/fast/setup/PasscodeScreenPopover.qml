import QtQuick
import Vantoria.Screens
import QtQuick.Layouts
import QtQuick.Templates as T

// The enlarged picture of the phone's passcode screen, hanging under its thumbnail, or
// standing over it when the window has no room below.
T.Popup {
    id: popover

    property bool shown: false
    property bool above: false
    // Moves the popover sideways to keep it inside the window; the arrow stays on the thumbnail.
    property real shift: 0

    onShownChanged: shown ? open() : close()
    onAboutToShow: {
        const corner = parent.mapToItem(null, 0, 0)
        const window = parent.Window
        above = corner.y + parent.height + 8 + height > window.height
        const left = corner.x + (parent.width - width) / 2
        shift = Math.max(8 - left, Math.min(0, window.width - 8 - (left + width)))
    }
    x: (parent.width - width) / 2 + shift
    y: above ? -height - 8 : parent.height + 8
    padding: 18
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    modal: false
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    enter: PopupEnter {}
    exit: PopupExit {}

    contentItem: ColumnLayout {
        spacing: 12
        PasscodeScreenPicture {
            pictureWidth: 150
            Layout.alignment: Qt.AlignHCenter
        }
        Text {
            text: "Your iPhone should look like this."
            font.pixelSize: 12
            color: Theme.dim
            Layout.alignment: Qt.AlignHCenter
        }
    }
    background: Item {
        PopupShadow {}
        Rectangle {
            // The arrow, pointing at the thumbnail.
            x: parent.width / 2 - popover.shift - 7
            y: popover.above ? parent.height - 7 : -7
            width: 14
            height: 14
            rotation: 45
            color: "#1C1E23"
            border.color: Theme.lineStrong
        }
        ContinuousRect {
            anchors.fill: parent
            radius: 12
            color: "#1C1E23"
            borderColor: Theme.lineStrong
            borderWidth: 1
        }
        Rectangle {
            x: parent.width / 2 - popover.shift - 9
            y: popover.above ? parent.height - 9 : 1
            width: 18
            height: 8
            color: "#1C1E23"
        }
    }
}
