import QtQuick
import Vantoria.Screens
import QtQuick.Layouts

// One numbered step: badge, an optional tag chip, and the step text.
RowLayout {
    id: row

    property int number: 1
    property string text
    property string tag
    property real minHeight: 0
    property real topInset: 0

    spacing: 14
    Accessible.role: Accessible.StaticText
    Accessible.name: (tag ? tag + ". " : "") + number + ". " + label.text.replace(/<[^>]*>/g, "")

    StepBadge {
        number: row.number
        dashed: row.tag !== ""
        Layout.alignment: Qt.AlignTop
    }
    ColumnLayout {
        spacing: 6
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignTop

        Item {
            visible: row.tag !== ""
            implicitWidth: tagText.implicitWidth + 14
            implicitHeight: tagText.implicitHeight + 6
            ContinuousRect {
                anchors.fill: parent
                radius: 5
                color: Theme.lineStrong
            }
            Text {
                id: tagText
                anchors.centerIn: parent
                text: row.tag
                // 10.5 pixels: a pixel size is whole, a point size is not; a point is
                // 1/72 inch at the screen's logical density (96 dpi until it is known).
                font.pointSize: 10.5 * 72 / (Screen.logicalPixelDensity > 0
                                             ? Screen.logicalPixelDensity * 25.4 : 96)
                font.weight: Font.DemiBold
                font.letterSpacing: 0.63
                font.capitalization: Font.AllUppercase
                color: Theme.text
                opacity: 0.8
            }
        }
        Text {
            id: label
            text: row.text
            textFormat: Text.StyledText
            font.family: Theme.styledFamily
            font.pixelSize: 14
            color: Theme.dim
            wrapMode: Text.Wrap
            lineHeightMode: Text.FixedHeight
            lineHeight: Math.ceil(labelMetrics.height) + 3
            verticalAlignment: Text.AlignVCenter
            topPadding: row.minHeight === 0 && row.tag === "" ? row.topInset : 0
            Layout.fillWidth: true
            Layout.minimumHeight: row.minHeight
            FontMetrics {
                id: labelMetrics
                font: label.font
            }
        }
    }
}
