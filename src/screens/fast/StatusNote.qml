import QtQuick
import Vantoria.Screens
import QtQuick.Layouts

// The flow's status sentence: a spinner line while busy, a warning note otherwise,
// nothing (and no gap) without a status.
Item {
    id: note

    property string status
    property bool busy: false
    readonly property int kind: FastTexts.statusNote(status, busy)

    visible: kind !== FastTexts.Nothing
    implicitWidth: kind === FastTexts.Progress ? progress.implicitWidth : warning.implicitWidth
    implicitHeight: kind === FastTexts.Progress ? progress.implicitHeight : warning.implicitHeight

    RowLayout {
        id: progress
        visible: note.kind === FastTexts.Progress
        width: note.width
        spacing: 8
        Spinner { Layout.preferredWidth: 14; Layout.preferredHeight: 14 }
        Subtitle {
            text: note.status
            textFormat: Text.PlainText
            Layout.fillWidth: true
        }
    }
    Note {
        id: warning
        visible: note.kind === FastTexts.Warning
        width: note.width
        text: note.status
        color: Theme.warn
    }
}
