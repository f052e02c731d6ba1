import QtQuick
import Vantoria.Screens
import QtQuick.Layouts

// Watches whether iPhone Mirroring is running while on screen (once a second) and lays
// out its content, which binds to `open`.
ColumnLayout {
    id: gate

    property ScreenClock clock
    property MirroringProbe probe
    readonly property bool open: watch.open

    MirroringWatch {
        id: watch
        clock: gate.clock
        probe: gate.probe
    }
}
