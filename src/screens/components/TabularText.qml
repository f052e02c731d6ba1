import QtQuick
import Vantoria.Screens

// Text whose digits all take the width of the widest one, so a ticking clock keeps still.
Row {
    id: tabular

    property string text
    property font font
    property color color: Theme.text

    Accessible.role: Accessible.StaticText
    Accessible.name: text

    // Measured with the font the slots draw in, and again whenever it changes.
    TabularMetrics {
        id: metrics
        font: tabular.font
    }
    readonly property real digitWidth: metrics.digitWidth
    readonly property real spaceWidth: metrics.spaceWidth

    TabularSlot {
        ch: tabular.text.charAt(0)
        digitWidth: tabular.digitWidth
        spaceWidth: tabular.spaceWidth
        font: tabular.font
        color: tabular.color
    }
    TabularSlot {
        ch: tabular.text.charAt(1)
        digitWidth: tabular.digitWidth
        spaceWidth: tabular.spaceWidth
        font: tabular.font
        color: tabular.color
    }
    TabularSlot {
        ch: tabular.text.charAt(2)
        digitWidth: tabular.digitWidth
        spaceWidth: tabular.spaceWidth
        font: tabular.font
        color: tabular.color
    }
    TabularSlot {
        ch: tabular.text.charAt(3)
        digitWidth: tabular.digitWidth
        spaceWidth: tabular.spaceWidth
        font: tabular.font
        color: tabular.color
    }
    TabularSlot {
        ch: tabular.text.charAt(4)
        digitWidth: tabular.digitWidth
        spaceWidth: tabular.spaceWidth
        font: tabular.font
        color: tabular.color
    }
    TabularSlot {
        ch: tabular.text.charAt(5)
        digitWidth: tabular.digitWidth
        spaceWidth: tabular.spaceWidth
        font: tabular.font
        color: tabular.color
    }
    TabularSlot {
        ch: tabular.text.charAt(6)
        digitWidth: tabular.digitWidth
        spaceWidth: tabular.spaceWidth
        font: tabular.font
        color: tabular.color
    }
    TabularSlot {
        ch: tabular.text.charAt(7)
        digitWidth: tabular.digitWidth
        spaceWidth: tabular.spaceWidth
        font: tabular.font
        color: tabular.color
    }
}
