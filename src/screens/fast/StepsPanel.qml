import QtQuick
import Vantoria.Screens
import QtQuick.Templates as T

// The panel of numbered rows: raised, radius 14, a thin inner border.
T.Pane {
    padding: 0
    implicitWidth: contentWidth + leftPadding + rightPadding
    implicitHeight: contentHeight + topPadding + bottomPadding
    background: ContinuousRect {
        radius: 14
        color: Theme.raised
        borderColor: Theme.line
        borderWidth: 1
    }
}
