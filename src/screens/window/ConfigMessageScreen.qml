import QtQuick
import Vantoria.Screens

// Shown alone when the build lacks its backend settings.
Item {
    objectName: "configMessage"

    required property AppModel app
    required property ScreenClock clock
    required property WindowChrome chrome

    // Names what a person really does: set the build's two settings, or let scripts/run
    // build and start the app against a local backend. Breaks only between words.
    Text {
        objectName: "configMessageText"
        anchors.fill: parent
        anchors.margins: 20
        text: "Missing Supabase settings. Rebuild with VANTORIA_SUPABASE_URL and "
              + "VANTORIA_SUPABASE_ANON_KEY set, or start the app with scripts/run."
        color: Theme.text
        font.pixelSize: 13
        wrapMode: Text.WordWrap
    }
}
