import QtQuick
import QtQuick.Layouts
import Vantoria.Screens

// The fast flow above a divider and the signed-in footer.
ColumnLayout {
    id: screen
    objectName: "flowWithFooter"

    required property AppModel app
    required property ScreenClock clock
    required property WindowChrome chrome
    property MirroringProbe probe

    spacing: 0

    FastFlowView {
        flow: screen.app.flow
        clock: screen.clock
        probe: screen.probe
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.margins: 20
    }
    Rectangle {
        color: Theme.line
        implicitHeight: 1
        Layout.fillWidth: true
    }
    SignedInFooter {
        chrome: screen.chrome
        onSignOut: screen.app.signOut()
        Layout.fillWidth: true
    }
}
