import QtQuick
import QtQuick.Layouts
import Vantoria.Screens

// The app's icon, name and promise above the sign-in forms.
ColumnLayout {
    spacing: 6

    Image {
        source: "images/AppIcon.png"
        sourceSize.width: 144
        sourceSize.height: 144
        Layout.preferredWidth: 72
        Layout.preferredHeight: 72
        Layout.bottomMargin: 12
        Layout.alignment: Qt.AlignHCenter
        fillMode: Image.Stretch
        smooth: true
        Accessible.ignored: true
    }
    Text {
        text: "Vantoria"
        font.pixelSize: 24
        font.weight: Font.Bold
        font.letterSpacing: -0.48
        color: Theme.text
        horizontalAlignment: Text.AlignHCenter
        Layout.alignment: Qt.AlignHCenter
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Text {
        text: "Sets your Screen Time passcode, then keeps it from you."
        font.pixelSize: 13
        color: Theme.dim
        lineHeightMode: Text.FixedHeight
        lineHeight: Math.ceil(fontMetrics.height) + 3
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        Layout.maximumWidth: 270
        Layout.alignment: Qt.AlignHCenter
        FontMetrics { id: fontMetrics; font.pixelSize: 13 }
    }
}
