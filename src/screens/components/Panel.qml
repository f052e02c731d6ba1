import QtQuick
import QtQuick.Templates as T
import Vantoria.Screens

// The raised panel: content on a rounded rectangle with a thin border.
T.Pane {
    padding: 0
    implicitWidth: contentWidth + leftPadding + rightPadding
    implicitHeight: contentHeight + topPadding + bottomPadding
    background: ContinuousRect {
        radius: Theme.radius
        color: Theme.raised
        borderColor: Theme.line
        borderWidth: 1
    }
}
