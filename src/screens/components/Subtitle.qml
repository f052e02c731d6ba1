import QtQuick
import Vantoria.Screens

// Secondary text under a heading; may carry bold runs.
Text {
    font.pixelSize: 12
    color: Theme.dim
    wrapMode: Text.Wrap
    textFormat: Text.StyledText
    font.family: Theme.styledFamily
    linkColor: Theme.brass
}
