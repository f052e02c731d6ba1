import QtQuick
import Vantoria.Screens
import QtQuick.Layouts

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
        sourceComponent: {
            switch (viewState.screen) {
            case FlowScreen.Typing: return typing
            case FlowScreen.Loading: return loading
            case FlowScreen.GetReady: return getReady
            case FlowScreen.SetPasscode: return setPasscode
            case FlowScreen.RecoveryCheck: return recoveryCheck
            case FlowScreen.Recovery: return ownAccount
            case FlowScreen.KeeperSetup: return keeperSetup
            case FlowScreen.Fasting: return fasting
            case FlowScreen.FastOver: return fastOver
            case FlowScreen.Canceled: return canceled
            }
            return loading
        }
    }

    Component {
        id: typing
        TypingView { objectName: "typingView"; flow: view.flow }
    }
    Component {
        id: loading
        LoadingScreen { objectName: "loadingScreen"; flow: view.flow }
    }
    Component {
        id: getReady
        GetReadyScreen {
            objectName: "getReadyScreen"
            flow: view.flow
            clock: view.clock
            probe: view.probe
        }
    }
    Component {
        id: setPasscode
        SetPasscodeScreen { objectName: "setPasscodeScreen"; flow: view.flow }
    }
    Component {
        id: recoveryCheck
        RecoveryCheckScreen { objectName: "recoveryCheckScreen"; flow: view.flow }
    }
    Component {
        id: ownAccount
        OwnAccountScreen { objectName: "ownAccountScreen"; flow: view.flow }
    }
    Component {
        id: keeperSetup
        KeeperSetupScreen {
            objectName: "keeperSetupScreen"
            flow: view.flow
            current: viewState.keeperCurrent
        }
    }
    Component {
        id: fasting
        RunningFastScreen { objectName: "runningFastScreen"; flow: view.flow; clock: view.clock }
    }
    Component {
        id: fastOver
        FastOverScreen { objectName: "fastOverScreen"; flow: view.flow }
    }
    Component {
        id: canceled
        CanceledScreen { objectName: "canceledScreen"; flow: view.flow }
    }
}
