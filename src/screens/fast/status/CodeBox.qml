import QtQuick
import Vantoria.Screens

// A passcode, large and spaced, selectable so it can be copied.
Panel {
    id: box

    property string code
    property bool highlighted: false

    topPadding: 18
    bottomPadding: 18
    Accessible.role: Accessible.StaticText
    Accessible.name: code

    TextEdit {
        objectName: "codeText"
        width: box.availableWidth
        // Letter spacing also follows the last digit; the same gap on the left keeps the
        // digits themselves centred.
        leftPadding: font.letterSpacing
        text: box.code
        readOnly: true
        selectByMouse: true
        font.pixelSize: 34
        font.weight: Font.DemiBold
        font.letterSpacing: 14
        color: box.highlighted ? Theme.brass : Theme.text
        selectionColor: Theme.lineStrong
        selectedTextColor: color
        horizontalAlignment: TextEdit.AlignHCenter
        activeFocusOnTab: true
        Accessible.role: Accessible.EditableText
        Accessible.name: box.code
        Accessible.readOnly: true
    }
}
