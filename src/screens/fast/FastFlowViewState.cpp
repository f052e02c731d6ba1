/*
 * Turns the bound flow's step, typing run and title-bar setting into the screen, lit step and
 * keeper entry that QML reads. setFlow wires three flow signals to update. update rebuilds the
 * layout from scratch and emits changed only when something differs. It emits pageChanged only
 * when the chosen QML file differs, so a change of stage alone never swaps the page.
 */
#include "screens/fast/FastFlowViewState.h"

namespace vt {

void FastFlowViewState::setFlow(FastFlow* flow) {
    if (flow_ == flow)
        return;
    // Dropping every connection from the old flow keeps its later signals from reaching this view.
    if (flow_)
        disconnect(flow_, nullptr, this, nullptr);
    flow_ = flow;
    if (flow_) {
        connect(flow_, &FastFlow::stepChanged, this, &FastFlowViewState::update);
        connect(flow_, &FastFlow::typingChanged, this, &FastFlowViewState::update);
        connect(flow_, &FastFlow::stepsInTitleBarChanged, this, &FastFlowViewState::update);
    }
    emit flowChanged();
    // Runs even for a null flow, so the state falls back to the default Loading layout with keeper
    // entry 0.
    update();
}

QString FastFlowViewState::page() const {
    switch (layout_.screen) {
    case FlowScreen::Screen::Typing:
        return QStringLiteral("fast/typing/TypingView.qml");
    case FlowScreen::Screen::Loading:
        return QStringLiteral("fast/status/LoadingScreen.qml");
    case FlowScreen::Screen::GetReady:
        return QStringLiteral("fast/setup/GetReadyScreen.qml");
    case FlowScreen::Screen::SetPasscode:
        return QStringLiteral("fast/status/SetPasscodeScreen.qml");
    case FlowScreen::Screen::RecoveryCheck:
        return QStringLiteral("fast/recovery/RecoveryCheckScreen.qml");
    case FlowScreen::Screen::Recovery:
        return QStringLiteral("fast/recovery/OwnAccountScreen.qml");
    case FlowScreen::Screen::KeeperSetup:
        return QStringLiteral("fast/recovery/KeeperSetupScreen.qml");
    case FlowScreen::Screen::Fasting:
        return QStringLiteral("fast/status/RunningFastScreen.qml");
    case FlowScreen::Screen::FastOver:
        return QStringLiteral("fast/status/FastOverScreen.qml");
    case FlowScreen::Screen::Canceled:
        return QStringLiteral("fast/status/CanceledScreen.qml");
    }
    // Reached only for a value outside the enum, and shows the loading screen then.
    return QStringLiteral("fast/status/LoadingScreen.qml");
}

void FastFlowViewState::update() {
    FlowLayout layout;
    int current = 0;
    if (flow_) {
        const auto& typing = flow_->typing();
        layout =
            FlowLayout::of(flow_->stepKind(), typing ? std::optional(typing->stage) : std::nullopt,
                           flow_->stepsInTitleBar());
        current = vt::keeperCurrent(flow_->keeperStage());
    }
    if (layout == layout_ && current == keeperCurrent_)
        return;
    // Taken before the fields change, since page() reads layout_. Going from Recovery to
    // KeeperSetup swaps the page, while a new typing stage on the Typing screen only emits
    // changed.
    const QString before = page();
    layout_ = layout;
    keeperCurrent_ = current;
    emit changed();
    if (page() != before)
        emit pageChanged();
}

} // namespace vt
