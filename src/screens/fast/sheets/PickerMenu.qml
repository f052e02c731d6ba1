import QtQuick
import Vantoria.Screens
import QtQuick.Layouts
import QtQuick.Templates as T

// A pull-down menu of the unlock picker: its title and an up-and-down chevron on a
// rounded chip; the items come from the picker with their enabled flags.
T.AbstractButton {
    id: menuButton

    property string title
    property string accessibleName
    property PickerItems items
    signal chosen(int value)

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    leftPadding: 10
    rightPadding: 10
    implicitHeight: 28
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.ButtonMenu
    Accessible.name: accessibleName + ", " + title
    Accessible.onPressAction: menu.open()
    Keys.onSpacePressed: menu.open()
    Keys.onDownPressed: menu.open()
    onClicked: menu.open()

    background: ContinuousRect {
        radius: 8
        color: Theme.lineStrong
        FocusRing { visible: menuButton.visualFocus; radius: 11 }
    }
    contentItem: RowLayout {
        spacing: 5
        Text {
            text: menuButton.title
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: Theme.text
        }
        Icon {
            name: FastIcons.upDown
            size: 9
            weight: Font.DemiBold
            color: Theme.dim
        }
    }

    T.Menu {
        id: menu
        y: menuButton.height + 4
        padding: 4
        implicitWidth: Math.max(90, menuButton.width)
        implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
        enter: PopupEnter {}
        exit: PopupExit {}
        contentItem: ListView {
            implicitHeight: Math.min(contentHeight, 300)
            model: menu.contentModel
            clip: true
            currentIndex: menu.currentIndex
        }
        background: ContinuousRect {
            radius: 8
            color: "#1C1E23"
            borderColor: Theme.lineStrong
            borderWidth: 1
            PopupShadow {}
        }

        Instantiator {
            model: menuButton.items
            onObjectAdded: (index, object) => {
                menu.insertItem(index, object)
                object.triggered.connect(() => menuButton.chosen(object.value))
            }
            onObjectRemoved: (index, object) => menu.removeItem(object)
            T.MenuItem {
                id: item
                required property string label
                required property int value
                required property bool allowed
                required property bool selected
                text: label
                enabled: allowed
                implicitWidth: 90
                implicitHeight: 24
                leftPadding: 10
                rightPadding: 10
                Accessible.name: label
                contentItem: Text {
                    text: item.label
                    font.pixelSize: 13
                    font.weight: item.selected ? Font.DemiBold : Font.Normal
                    color: item.allowed ? Theme.text : Theme.dim
                    opacity: item.allowed ? 1 : 0.5
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    radius: 5
                    color: item.highlighted ? Theme.lineStrong : "transparent"
                }
            }
        }
    }
}
