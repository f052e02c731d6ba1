import QtQuick
import Vantoria.Screens
import QtQuick.Layouts

// The calendar of the selectable days and the hour and quarter-hour menus. Every pick
// comes out of picked() already moved to at least five minutes ahead.
Item {
    id: picker

    property date unlockAt
    property date now
    signal picked(date moment)

    implicitWidth: 312
    implicitHeight: layout.implicitHeight

    UnlockPickerState {
        id: pickerState
        unlockAt: picker.unlockAt
        now: picker.now
        onPicked: (moment) => picker.picked(moment)
    }

    ContinuousRect {
        anchors.fill: parent
        radius: 12
        color: Theme.raised
        borderColor: Theme.line
        borderWidth: 1
    }

    ColumnLayout {
        id: layout
        width: parent.width
        spacing: 0

        ColumnLayout {
            spacing: 4
            Layout.fillWidth: true
            Layout.margins: 10

            RowLayout {
                spacing: 0
                Layout.fillWidth: true
                Repeater {
                    model: pickerState.weekdaySymbols
                    Text {
                        required property string modelData
                        text: modelData
                        font.pixelSize: 11
                        font.weight: Font.Medium
                        color: Theme.dim
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.minimumHeight: 20
                        Accessible.ignored: true
                    }
                }
            }

            GridLayout {
                objectName: "dayGrid"
                columns: 7
                columnSpacing: 2
                rowSpacing: 2
                Layout.fillWidth: true
                Repeater {
                    model: pickerState.days
                    DayCell {
                        onActivated: (index) => pickerState.selectDay(index)
                    }
                }
            }
        }

        Rectangle { color: Theme.line; implicitHeight: 1; Layout.fillWidth: true }

        RowLayout {
            spacing: 6
            Layout.fillWidth: true
            Layout.preferredHeight: 46
            Layout.leftMargin: 14
            Layout.rightMargin: 14
            Text {
                text: "Time"
                font.pixelSize: 13
                color: Theme.dim
            }
            Item { Layout.fillWidth: true }
            PickerMenu {
                objectName: "hourMenu"
                title: pickerState.hourTitle
                accessibleName: "Hour"
                items: pickerState.hours
                onChosen: (value) => pickerState.chooseHour(value)
            }
            PickerMenu {
                objectName: "minuteMenu"
                title: pickerState.minuteTitle
                accessibleName: "Minute"
                items: pickerState.minutes
                onChosen: (value) => pickerState.chooseMinute(value)
            }
        }
    }
}
