#pragma once

#include "fast/FastFlow.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vt {

// The screens of the fast-flow view.
namespace FlowScreen {
Q_NAMESPACE
QML_ELEMENT
enum class Screen {
    Typing,
    Loading,
    GetReady,
    SetPasscode,
    RecoveryCheck,
    Recovery,
    KeeperSetup,
    Fasting,
    FastOver,
    Canceled
};
Q_ENUM_NS(Screen)
} // namespace FlowScreen

// Which screen the fast-flow view shows, the step-bar index it lights, and whether the
// bar is drawn in the view (rather than in the title bar).
struct FlowLayout {
    using Screen = FlowScreen::Screen;

    Screen screen = Screen::Loading;
    std::optional<int> stage;
    bool stepBarInView = false;
    bool operator==(const FlowLayout&) const = default;

    // `typingStage` is none while no typing run is under way.
    [[nodiscard]] static FlowLayout of(FastFlow::StepKind step, std::optional<int> typingStage,
                                       bool stepsInTitleBar);
};

// The keeper setup's entry being worked on: 0 for the e-mail, 1 the password, 2 when added.
[[nodiscard]] int keeperCurrent(FastFlow::KeeperStage stage);

// Start needs an idle flow, iPhone Mirroring running and the person's tick.
[[nodiscard]] bool startEnabled(bool busy, bool mirroringOpen, bool onPasscodeScreen);

} // namespace vt
