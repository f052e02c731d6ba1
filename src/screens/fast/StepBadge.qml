import QtQuick
import Vantoria.Screens

// A step number in a 22-point ring; dashed for a step that may not apply.
Item {
    id: badge

    property int number: 1
    property bool dashed: false

    implicitWidth: 22
    implicitHeight: 22
    Accessible.ignored: true

    Canvas {
        anchors.fill: parent
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.strokeStyle = Theme.lineStrong
            ctx.lineWidth = 1
            ctx.setLineDash(badge.dashed ? [2.5, 2.5] : [])
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, width / 2 - 0.5, 0, 2 * Math.PI)
            ctx.stroke()
        }
    }
    Text {
        anchors.centerIn: parent
        text: badge.number
        font.pixelSize: 12
        color: Theme.text
        opacity: 0.8
    }
}
