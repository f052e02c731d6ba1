import QtQuick
import QtQuick.Layouts
import Vantoria.Screens

// Terms and privacy links and the version, under the sign-in screen.
ColumnLayout {
    spacing: 4

    // One run of text with the two links as keyboard-reachable buttons inside it.
    Row {
        Layout.alignment: Qt.AlignHCenter
        spacing: metrics.advanceWidth(" ")
        FontMetrics { id: metrics; font.pixelSize: 11 }
        FooterText { text: "By continuing you agree to the" }
        LinkButton { text: "Terms"; link: "https://vantoria.app/terms" }
        FooterText { text: "and" }
        Row {
            LinkButton { text: "Privacy Policy"; link: "https://vantoria.app/privacy" }
            FooterText { text: "." }
        }
    }
    Text {
        text: Phrases.versionText
        font.pixelSize: 11
        color: Theme.dim
        horizontalAlignment: Text.AlignHCenter
        Layout.fillWidth: true
    }
}
