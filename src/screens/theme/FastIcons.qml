pragma Singleton
import QtQuick

// The fast screens' symbols, by the names of their files in the outline set.
QtObject {
    readonly property string iphone: "smartphone"
    readonly property string ipad: "tablet"
    readonly property string clock: "clock"
    readonly property string calendar: "calendar"
    readonly property string pencil: "pencil"
    readonly property string lock: "lock"
    readonly property string magnify: "search"
    readonly property string checkboxOn: "square-check"
    readonly property string checkboxOff: "square"
    readonly property string person: "user"
    readonly property string handRaised: "hand"
    readonly property string check: "check"
    readonly property string keyboard: "keyboard"
    readonly property string upDown: "chevrons-up-down"

    // "iphone" or "ipad", as the rules name the device symbol.
    function device(symbol: string): string {
        return symbol === "ipad" ? ipad : iphone
    }
}
