/*
 * Maps a flow step to the fast view's screen and step-bar index, and holds two small rules shared
 * with QML. FlowLayout::of lets a typing run override the step: the typing stage always wins, but
 * the run takes over the whole screen only when the steps are not in the title bar.
 */
#include "screens/fast/FlowLayout.h"

namespace vt {

namespace {

using Kind = FastFlow::StepKind;
using Screen = FlowLayout::Screen;

Screen screenOf(Kind step) {
    switch (step) {
    case Kind::Loading:
        return Screen::Loading;
    case Kind::GetReady:
        return Screen::GetReady;
    case Kind::SetPasscode:
        return Screen::SetPasscode;
    case Kind::RecoveryCheck:
        return Screen::RecoveryCheck;
    case Kind::Recovery:
        return Screen::Recovery;
    case Kind::KeeperSetup:
        return Screen::KeeperSetup;
    case Kind::Fasting:
        return Screen::Fasting;
    case Kind::FastOver:
        return Screen::FastOver;
    case Kind::Canceled:
        return Screen::Canceled;
    }
    return Screen::Loading;
}

// Steps with no place in the bar, such as GetReady or Fasting, light nothing.
std::optional<int> stageOf(Kind step) {
    switch (step) {
    case Kind::KeeperSetup:
    case Kind::RecoveryCheck:
    case Kind::Recovery:
        return 2;
    case Kind::SetPasscode:
        return 1;
    default:
        return std::nullopt;
    }
}

} // namespace

FlowLayout FlowLayout::of(Kind step, std::optional<int> typingStage, bool stepsInTitleBar) {
    FlowLayout layout;
    // Step Recovery with typing stage 1 and the steps in the view gives Typing, stage 1, bar
    // shown. The same inputs with the steps in the title bar keep Recovery, stage 1, bar hidden.
    layout.screen = typingStage && !stepsInTitleBar ? Screen::Typing : screenOf(step);
    layout.stage = typingStage ? typingStage : stageOf(step);
    layout.stepBarInView = layout.stage.has_value() && !stepsInTitleBar;
    return layout;
}

int keeperCurrent(FastFlow::KeeperStage stage) {
    switch (stage) {
    case FastFlow::KeeperStage::Email:
        return 0;
    case FastFlow::KeeperStage::Password:
        return 1;
    case FastFlow::KeeperStage::Added:
        return 2;
    }
    return 0;
}

bool startEnabled(bool busy, bool mirroringOpen, bool onPasscodeScreen) {
    return !busy && mirroringOpen && onPasscodeScreen;
}

} // namespace vt
