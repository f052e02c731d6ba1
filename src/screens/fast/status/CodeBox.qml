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

    // Digits of equal width: each sits in the middle of a slot as wide as the widest
    // digit, so a narrow 1 does not pull its neighbours in. The slots are 14 apart; the
    // same gap before the first as after the last keeps them centred.
    TabularMetrics {
        id: slots
        font: codeText.font
    }

    TextEdit {
        id: codeText
        objectName: "codeText"
        width: box.availableWidth
        leftPadding: slots.slotsLead(box.code, 14)
        textFormat: TextEdit.RichText
        text: slots.slotsHtml(box.code, 14)
        readOnly: true
        selectByMouse: true
        font.pixelSize: 34
        font.weight: Font.DemiBold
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
