import QtQuick
import Vantoria.Screens
import QtQuick.Layouts

// One entry of the keeper setup: done (check mark), active (brass) or pending; its
// bottom line is a countdown, a progress bar or its button.
Item {
    id: row

    required property FastFlow flow
    property int index: 0
    property int current: 0
    property string title
    property string detail
    property string doneDetail
    property string doneTag
    property string button
    property bool topRow: true
    signal activated()

    implicitHeight: content.implicitHeight + 28

    KeeperRowState {
        id: rowState
        index: row.index
        current: row.current
        typing: row.flow.typingShown
        countdown: row.flow.typingCountdown
        hasButton: row.button !== ""
        busy: row.flow.busy
    }

    // The active wash, clipped to the panel's rounded corner on the outer edge.
    Item {
        visible: rowState.active
        anchors.fill: parent
        anchors.margins: 1
        clip: true
        ContinuousRect {
            width: parent.width
            height: parent.height + 14
            y: row.topRow ? 0 : -14
            radius: 13
            color: Qt.rgba(Theme.brass.r, Theme.brass.g, Theme.brass.b, 0.06)
        }
    }

    RowLayout {
        id: content
        x: 16
        y: 14
        width: parent.width - 32
        spacing: 14

        Item {
            implicitWidth: 22
            implicitHeight: 22
            Layout.alignment: Qt.AlignTop
            Accessible.ignored: true
            Rectangle {
                anchors.fill: parent
                radius: 11
                color: rowState.done ? Qt.rgba(Theme.ok.r, Theme.ok.g, Theme.ok.b, 0.16) : "transparent"
                border.width: rowState.done ? 0 : rowState.active ? 1.5 : 1
                border.color: rowState.active ? Theme.brass : Theme.lineStrong
            }
            Icon {
                visible: rowState.done
                anchors.centerIn: parent
                name: FastIcons.check
                size: 10
                weight: Font.Bold
                color: Theme.ok
            }
            Text {
                visible: !rowState.done
                anchors.centerIn: parent
                text: row.index + 1
                font.pixelSize: 12
                font.weight: Font.Medium
                color: rowState.active ? Theme.brass : Theme.text
                opacity: rowState.active ? 1 : 0.8
            }
        }

        ColumnLayout {
            spacing: 4
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop

            RowLayout {
                spacing: 8
                Layout.fillWidth: true
                Layout.minimumHeight: 22
                Text {
                    objectName: "keeperRowTitle"
                    text: row.title
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: rowState.titleTone === RowLook.Dim ? Theme.dim
                         : rowState.titleTone === RowLook.Brass ? Theme.brass : Theme.text
                    Layout.fillWidth: true
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text + (rowState.done ? ", " + row.doneTag : "")
                }
                Text {
                    visible: rowState.done
                    text: row.doneTag
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    color: Theme.ok
                    Accessible.ignored: true
                }
            }
            Text {
                objectName: "keeperRowDetail"
                visible: !rowState.done || row.doneDetail !== ""
                text: rowState.done ? row.doneDetail : row.detail
                font.pixelSize: 12
                color: Theme.dim
                wrapMode: rowState.done ? Text.NoWrap : Text.Wrap
                elide: rowState.done ? Text.ElideRight : Text.ElideNone
                maximumLineCount: rowState.done ? 1 : 100
                Layout.fillWidth: true
            }
            Item {
                visible: rowState.bottom === RowLook.CountdownText
                         || rowState.bottom === RowLook.ProgressBar
                implicitHeight: 32
                Layout.fillWidth: true
                Text {
                    visible: rowState.bottom === RowLook.CountdownText
                    anchors.verticalCenter: parent.verticalCenter
                    text: rowState.countdownText
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    color: Theme.brass
                }
                BrassProgressBar {
                    visible: rowState.bottom === RowLook.ProgressBar
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    value: row.flow.typingProgress
                }
            }
            StepButtonStyle {
                objectName: "keeperRowButton"
                visible: rowState.bottom === RowLook.Button
                text: row.button
                primary: rowState.buttonPrimary
                enabled: rowState.buttonEnabled
                Layout.topMargin: 6
                onClicked: row.activated()
            }
        }
    }
}
