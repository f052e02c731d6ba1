import QtQuick
import Vantoria.Screens
import QtQuick.Layouts
import QtQuick.Templates as T

// The card where the person confirms the phone shows its passcode screen: a thumbnail
// that opens a larger picture, and the tick.
Item {
    id: card

    property bool ticked: false
    property bool showingPicture: false
    signal toggled()

    implicitWidth: 320
    implicitHeight: content.implicitHeight + 16
    opacity: enabled ? 1 : Theme.disabledOpacity

    ContinuousRect {
        anchors.fill: parent
        radius: 12
        color: Theme.raised
        borderColor: card.ticked ? Qt.rgba(Theme.brass.r, Theme.brass.g, Theme.brass.b, 0.6)
                                 : Theme.line
        borderWidth: 1
    }

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 12

        T.AbstractButton {
            id: thumbnail
            objectName: "passcodeThumbnail"
            implicitWidth: 24
            implicitHeight: 48
            focusPolicy: Qt.StrongFocus
            hoverEnabled: true
            Accessible.role: Accessible.Button
            Accessible.name: "Show the screen larger"
            Accessible.onPressAction: thumbnail.clicked()
            Keys.onReturnPressed: thumbnail.clicked()
            Keys.onSpacePressed: thumbnail.clicked()
            onClicked: card.showingPicture = true

            contentItem: PasscodeScreenPicture {
                pictureWidth: 24
                Accessible.ignored: true
            }
            background: FocusRing { visible: thumbnail.visualFocus; radius: 6 }

            // At the thumbnail's bottom-trailing corner, then shifted 5 right and 4 down,
            // over the picture.
            Rectangle {
                objectName: "magnifierBadge"
                z: 1
                x: thumbnail.width - width + 5
                y: thumbnail.height - height + 4
                width: 15
                height: 15
                radius: 7.5
                color: Theme.brass
                Icon {
                    anchors.centerIn: parent
                    name: FastIcons.magnify
                    size: 9
                    weight: Font.Bold
                    color: Theme.textOnBrass
                }
            }

            T.ToolTip {
                visible: thumbnail.hovered && !card.showingPicture
                delay: 600
                text: "Show the screen larger"
                padding: 6
                contentItem: Text {
                    text: "Show the screen larger"
                    font.pixelSize: 11
                    color: Theme.text
                }
                background: Rectangle { color: Theme.raised; border.color: Theme.lineStrong; radius: 4 }
            }

            PasscodeScreenPopover {
                shown: card.showingPicture
                onAboutToHide: card.showingPicture = false
            }
        }

        T.AbstractButton {
            id: confirm
            objectName: "passcodeScreenTick"
            Layout.fillWidth: true
            Layout.fillHeight: true
            focusPolicy: Qt.StrongFocus
            checkable: true
            checked: card.ticked
            Accessible.role: Accessible.CheckBox
            Accessible.checkable: true
            Accessible.checked: card.ticked
            Accessible.name: "My iPhone shows this screen: “Set a Screen Time Passcode”"
            Accessible.onPressAction: card.toggled()
            Accessible.onToggleAction: card.toggled()
            Keys.onReturnPressed: card.toggled()
            Keys.onSpacePressed: card.toggled()
            onClicked: card.toggled()

            background: FocusRing { visible: confirm.visualFocus; radius: 8 }
            contentItem: RowLayout {
                spacing: 8
                ColumnLayout {
                    spacing: 2
                    Layout.fillWidth: true
                    Text {
                        text: "My iPhone shows this screen"
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: Theme.text
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                    }
                    Text {
                        text: "“Set a Screen Time Passcode”"
                        font.pixelSize: 11
                        color: Theme.dim
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        Layout.fillWidth: true
                    }
                }
                Icon {
                    name: card.ticked ? FastIcons.checkboxOn : FastIcons.checkboxOff
                    size: 20
                    color: card.ticked ? Theme.brass : Theme.dim
                }
            }
        }
    }
}
