pragma Singleton
import QtQuick

// The fast screens' symbols, as glyphs of the Material Design Icons font.
QtObject {
    readonly property string iphone: "\uF120"
    readonly property string ipad: "\uF4F8"
    readonly property string clock: "\uF150"
    readonly property string calendar: "\uF0ED"
    readonly property string pencil: "\uF3EB"
    readonly property string lock: "\uF33E"
    readonly property string magnify: "\uF349"
    readonly property string checkboxOn: "\uF132"
    readonly property string checkboxOff: "\uF131"
    readonly property string person: "\uF013"
    readonly property string handsOff: "\uF64C"
    readonly property string check: "\uF12C"
    readonly property string keyboard: "\uF30C"
    readonly property string upDown: "\uF54F"

    // "iphone" or "ipad", as the rules name the device symbol.
    function device(symbol: string): string {
        return symbol === "ipad" ? ipad : iphone
    }
}
