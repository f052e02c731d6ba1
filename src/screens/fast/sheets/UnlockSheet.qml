import QtQuick
import Vantoria.Screens
import QtQuick.Layouts

// When the fast should unlock. Edits a copy of the moment; Done (or Return) writes it
// back and counts as the person's pick, Cancel (or Escape) leaves the flow as it was.
// Redrawn at the start of every minute.
SheetFrame {
    id: sheet

    required property FastFlow flow
    required property ScreenClock clock

    onAboutToShow: {
        draft.load(flow)
        done.forceActiveFocus()
    }

    function accept() {
        draft.save(flow)
        close()
    }

    UnlockDraft { id: draft }

    Ticker {
        id: minute
        clock: sheet.clock
        interval: 60000
        aligned: true
        running: sheet.visible
    }

    ColumnLayout {
        width: sheet.availableWidth
        spacing: 18

        ColumnLayout {
            spacing: 4
            Text {
                text: "When should it unlock?"
                font.pixelSize: 17
                font.weight: Font.Bold
                color: Theme.text
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                text: "Up to 30 days from today."
                font.pixelSize: 12
                color: Theme.dim
            }
        }

        UnlockPicker {
            unlockAt: draft.unlockAt
            now: minute.now
            onPicked: (moment) => draft.unlockAt = moment
            Layout.fillWidth: true
        }

        RowLayout {
            spacing: 8
            Text {
                objectName: "sheetTimeLeft"
                text: Phrases.timeLeft(draft.unlockAt, minute.now)
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: Theme.brass
            }
            Item { Layout.fillWidth: true }
            SheetButtonStyle {
                objectName: "sheetCancel"
                text: "Cancel"
                onClicked: sheet.close()
            }
            SheetButtonStyle {
                id: done
                objectName: "sheetDone"
                text: "Done"
                primary: true
                onClicked: sheet.accept()
            }
        }
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: sheet.opened
        onActivated: sheet.accept()
    }
}
