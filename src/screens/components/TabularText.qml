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

    FontMetrics {
        id: metrics
        font: tabular.font
    }
    readonly property real digitWidth: Math.max(metrics.advanceWidth("0"), metrics.advanceWidth("1"),
        metrics.advanceWidth("2"), metrics.advanceWidth("3"), metrics.advanceWidth("4"),
        metrics.advanceWidth("5"), metrics.advanceWidth("6"), metrics.advanceWidth("7"),
        metrics.advanceWidth("8"), metrics.advanceWidth("9"))
    // A lone space measures as nothing, so spaces take the font's advance.
    readonly property real spaceWidth: metrics.advanceWidth(" ")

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
