import QtQuick
import QtQuick.Templates as T
import Vantoria.Screens

// A dark pop-up menu; items that are not visible take no room. It stays inside the
// window; a line too long for it (a long e-mail address) is shortened in the middle.
T.Menu {
    id: menu

    implicitWidth: Math.min(Theme.windowWidth - 2 * margins,
                            Math.max(200, contentWidth + leftPadding + rightPadding))
    margins: 8
    implicitHeight: contentHeight + topPadding + bottomPadding
    padding: 5
    modal: false
    focus: true
    enter: PopupEnter {}
    exit: PopupExit {}

    delegate: AppMenuItem {}

    contentItem: ListView {
        implicitHeight: contentHeight
        implicitWidth: contentItem.childrenRect.width
        model: menu.contentModel
        interactive: false
        clip: true
        currentIndex: menu.currentIndex
        keyNavigationEnabled: true
    }

    background: ContinuousRect {
        radius: 8
        color: Theme.raised
        borderColor: Theme.lineStrong
        borderWidth: 1
        PopupShadow {}
    }
}
