pragma Singleton
import QtQuick

// The colours, the corner radius and the symbols every screen uses.
QtObject {
    readonly property color bg: "#0A0B0D"
    readonly property color raised: "#111317"
    readonly property color line: "#1E2228"
    readonly property color lineStrong: "#2B3038"
    readonly property color text: "#E9E7E2"
    readonly property color dim: "#9AA0AA"
    readonly property color brass: "#C9A86A"
    readonly property color textOnBrass: "#14100A"
    readonly property color warn: "#D99B4F"
    readonly property color danger: "#D6705F"
    readonly property color ok: "#7FA87C"

    // Text with emphasised runs: Inter whose bold is SemiBold, loaded with the app's
    // fonts; macOS keeps the system font.
    readonly property string styledFamily: Qt.platform.os === "osx" ? ""
                                                         : "Vantoria Text"
    // Digits of equal width (Inter Medium), for the code field.
    readonly property string digitsFamily: Qt.platform.os === "osx" ? "" : "Vantoria Digits"

    readonly property real radius: 10
    // The window's fixed width and the height of the title-bar strip.
    readonly property int windowWidth: 400
    readonly property int titleBarHeight: 38
    // A disabled button of the primary, secondary and quiet styles.
    readonly property real disabledOpacity: 0.35

    // Symbols, by the names of their files in the outline set (see SymbolImage).
    readonly property string iconDisplay: "monitor"
    readonly property string iconPhone: "smartphone"
    readonly property string iconClock: "clock"
    readonly property string iconCheckCircle: "circle-check"
    readonly property string iconCircle: "circle"
    readonly property string iconKeyboard: "keyboard"
}
