import QtQuick
import Vantoria.Screens
import QtQuick.Layouts

// Which device the fast is for, with a name and a note. Edits a copy; Save (or Return)
// writes it to the flow, Cancel (or Escape) leaves the flow as it was.
SheetFrame {
    id: sheet

    required property FastFlow flow

    onAboutToShow: {
        draft.load(flow)
        nameInput.forceActiveFocus()
    }

    function save() {
        draft.save(flow)
        close()
    }

    DeviceDraft { id: draft }

    ColumnLayout {
        width: sheet.availableWidth
        spacing: 18

        ColumnLayout {
            spacing: 4
            Text {
                text: "Which device is this?"
                font.pixelSize: 17
                font.weight: Font.Bold
                color: Theme.text
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                text: "So you can tell your fasts apart. All optional."
                font.pixelSize: 12
                color: Theme.dim
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }

        RowLayout {
            spacing: 8
            Layout.fillWidth: true
            DeviceTile {
                objectName: "iphoneTile"
                text: "iPhone"
                symbol: FastIcons.iphone
                selected: draft.device === FastFlow.Iphone
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                onClicked: draft.device = FastFlow.Iphone
            }
            DeviceTile {
                objectName: "ipadTile"
                text: "iPad"
                symbol: FastIcons.ipad
                selected: draft.device === FastFlow.Ipad
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                onClicked: draft.device = FastFlow.Ipad
            }
        }

        SheetField {
            title: "Name"
            Layout.fillWidth: true
            TextInput {
                id: nameInput
                objectName: "nameField"
                x: 12
                y: 9
                width: parent.width - 24
                text: draft.name
                onTextEdited: draft.name = text
                onAccepted: sheet.save()
                font.pixelSize: 14
                color: Theme.text
                selectionColor: Theme.lineStrong
                selectedTextColor: Theme.text
                clip: true
                activeFocusOnTab: true
                Accessible.role: Accessible.EditableText
                Accessible.name: "Name"
                Accessible.description: placeholder.text
                Text {
                    id: placeholder
                    objectName: "namePlaceholder"
                    anchors.fill: parent
                    visible: nameInput.text === ""
                    text: draft.namePlaceholder
                    font: nameInput.font
                    color: Theme.dim
                    elide: Text.ElideRight
                    Accessible.ignored: true
                }
            }
        }

        SheetField {
            title: "Note"
            Layout.fillWidth: true
            // Grows from two lines to three, then scrolls so the caret stays in view.
            Flickable {
                id: noteScroll
                objectName: "noteScroll"
                x: 12
                y: 9
                width: parent.width - 24
                height: Math.min(Math.max(noteInput.contentHeight, 2 * noteInput.lineHeight),
                                 3 * noteInput.lineHeight)
                contentWidth: width
                contentHeight: noteInput.height
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                interactive: contentHeight > height

                function keepInView(r) {
                    if (contentY > r.y)
                        contentY = r.y
                    else if (contentY + height < r.y + r.height)
                        contentY = r.y + r.height - height
                }

                TextEdit {
                    id: noteInput
                    objectName: "noteField"
                    width: noteScroll.width
                    height: Math.max(contentHeight, noteScroll.height)
                    readonly property real lineHeight: fontMetrics.height
                    onCursorRectangleChanged: noteScroll.keepInView(cursorRectangle)
                    text: draft.note
                    onTextChanged: if (text !== draft.note) draft.note = text
                    font.pixelSize: 14
                    color: Theme.text
                    wrapMode: TextEdit.Wrap
                    selectionColor: Theme.lineStrong
                    selectedTextColor: Theme.text
                    activeFocusOnTab: true
                    Accessible.role: Accessible.EditableText
                    Accessible.name: "Note"
                    Keys.onReturnPressed: (event) => {
                        if (event.modifiers & (Qt.ShiftModifier | Qt.AltModifier))
                            event.accepted = false
                        else
                            sheet.save()
                    }
                    Keys.onEnterPressed: sheet.save()
                    // Tab moves on, as in every other field; a note has no use for tabs.
                    Keys.onTabPressed: noteInput.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                    Keys.onBacktabPressed: noteInput.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                    FontMetrics { id: fontMetrics; font: noteInput.font }
                    Text {
                        anchors.fill: parent
                        visible: noteInput.text === ""
                        text: "Optional. Like “No games until Friday”."
                        font: noteInput.font
                        color: Theme.dim
                        wrapMode: Text.Wrap
                        Accessible.ignored: true
                    }
                }
            }
        }

        RowLayout {
            spacing: 8
            Item { Layout.fillWidth: true }
            SheetButtonStyle {
                objectName: "sheetCancel"
                text: "Cancel"
                onClicked: sheet.close()
            }
            SheetButtonStyle {
                objectName: "sheetSave"
                text: "Save"
                primary: true
                onClicked: sheet.save()
            }
        }
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: sheet.opened && !nameInput.activeFocus && !noteInput.activeFocus
        onActivated: sheet.save()
    }
}
