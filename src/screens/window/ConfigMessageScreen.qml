import QtQuick
import Vantoria.Screens

// Shown alone when the build lacks its backend settings.
Item {
    objectName: "configMessage"

    required property AppModel app
    required property ScreenClock clock
    required property WindowChrome chrome

    Text {
        anchors.fill: parent
        anchors.margins: 20
        text: "Missing Supabase settings. Rebuild with scripts/build-mac-app."
        color: Theme.text
        font.pixelSize: 13
        wrapMode: Text.Wrap
    }
}
