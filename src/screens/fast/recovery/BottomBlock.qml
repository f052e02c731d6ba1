import QtQuick
import Vantoria.Screens
import QtQuick.Layouts

// The foot of a recovery screen: takes the height left over and sits at its bottom;
// its children stack centred, 10 apart.
ColumnLayout {
    spacing: 10
    Layout.fillWidth: true
    Layout.fillHeight: true

    Item { Layout.fillHeight: true }
}
