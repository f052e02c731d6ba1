import QtQuick
import Vantoria.Screens
import QtQuick.Layouts
import QtQuick.Templates as T

// The enlarged picture of the phone's passcode screen, hanging under its thumbnail.
T.Popup {
    id: popover

    property bool shown: false

    onShownChanged: shown ? open() : close()
    x: (parent.width - width) / 2
    y: parent.height + 8
    padding: 18
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    modal: false
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside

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
        Rectangle {
            // The arrow, pointing at the thumbnail's bottom edge.
            x: parent.width / 2 - 7
            y: -7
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
            x: parent.width / 2 - 9
            y: 1
            width: 18
            height: 8
            color: "#1C1E23"
        }
    }
}
