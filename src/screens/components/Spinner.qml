import QtQuick
import Vantoria.Screens

// A small progress indicator: an arc that turns while visible.
Item {
    id: spinner

    property color color: Theme.dim

    implicitWidth: 16
    implicitHeight: 16
    Accessible.role: Accessible.Animation
    Accessible.name: qsTr("Working")

    Canvas {
        id: arc
        anchors.fill: parent
        renderStrategy: Canvas.Immediate
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.strokeStyle = spinner.color
            ctx.lineWidth = Math.max(1.5, width / 8)
            ctx.lineCap = "round"
            ctx.beginPath()
            const r = width / 2 - ctx.lineWidth
            ctx.arc(width / 2, height / 2, r, 0, Math.PI * 1.5)
            ctx.stroke()
        }
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            running: spinner.visible
        }
    }
}
