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

    Repeater {
        model: tabular.text.split("")
        Text {
            required property string modelData
            text: modelData
            font: tabular.font
            color: tabular.color
            width: modelData >= "0" && modelData <= "9" ? tabular.digitWidth : implicitWidth
            horizontalAlignment: Text.AlignHCenter
            Accessible.ignored: true
        }
    }
}
