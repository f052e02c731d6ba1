import QtQuick
import QtQuick.Layouts
import Vantoria.Screens

// The fast flow screens: exactly one screen for the flow's step, or the typing overlay
// while the app types into the phone; the step bar above them when it is not in the
// title bar.
ColumnLayout {
    id: view

    required property FastFlow flow
    required property ScreenClock clock
    // Without it iPhone Mirroring never counts as running.
    property MirroringProbe probe

    spacing: 14

    FastFlowViewState {
        id: viewState
        flow: view.flow
    }

    StepBar {
        objectName: "flowStepBar"
        visible: viewState.stepBarShown
        current: viewState.stage
        Layout.fillWidth: true
    }

    Loader {
        id: screen
        objectName: "flowScreen"
        Layout.fillWidth: true
        Layout.fillHeight: true

        readonly property string page: viewState.page
        onPageChanged: show()

        function show() {
            const properties = { flow: view.flow, clock: view.clock }
            if (viewState.pageWatchesMirroring)
                properties.probe = view.probe
            setSource(Qt.resolvedUrl("../" + page), properties)
        }

        Component.onCompleted: show()
    }
}
