/*
 * Registers main-window states: missing configuration, loading, an expired-session banner, title
 * bar, footer, account menu and a refused quit. Most sign in first and then set the FastFlow step
 * directly on the model instead of walking through the flow. Each makes its visible change only
 * after a pass.
 */
#include "Registry.h"

#include "fast/FastFlow.h"

#include <QQuickItem>

namespace vt::gallery {

namespace {

// Signs in and runs two passes before any state-specific change.
void signedIn(test::ScreenRig& rig) {
    rig.signIn(QStringLiteral("maria.lopez@example.com"));
    rig.pass(2);
}

} // namespace

void addWindowStates(Registry& registry) {
    // No setup: the rig alone, with configComplete off, decides what is drawn.
    registry.push_back(
        {QStringLiteral("window-config-missing"), {.configComplete = false}, nullptr, {}});
    // Differs from a plain signed-in window only in the automationStatus handed to the rig.
    registry.push_back(
        {QStringLiteral("window-loading"), {.automationStatus = -600}, signedIn, {}});
    registry.push_back({QStringLiteral("window-expired-banner"),
                        {},
                        [](test::ScreenRig& rig) {
                            signedIn(rig);
                            rig.model().flow()->setStep(FastFlow::RecoveryCheck{});
                            rig.model().flow()->setPasscodeMayBeOnPhone(true);
                            // Sign-out comes last, after the step and flag are set, so the picture
                            // shows the signed-out state over a flow left at RecoveryCheck with
                            // the flag on.
                            rig.model().auth()->signOut();
                            rig.pass();
                        },
                        {}});
    registry.push_back({QStringLiteral("window-title-bar"),
                        {},
                        [](test::ScreenRig& rig) {
                            signedIn(rig);
                            rig.model().flow()->setStep(FastFlow::GetReady{});
                            rig.pass();
                        },
                        {}});
    registry.push_back({QStringLiteral("window-footer"),
                        {},
                        [](test::ScreenRig& rig) {
                            signedIn(rig);
                            rig.model().flow()->setStep(FastFlow::SetPasscode{});
                            rig.pass();
                        },
                        {}});
    registry.push_back({QStringLiteral("account-menu-open"),
                        {},
                        [](test::ScreenRig& rig) {
                            signedIn(rig);
                            rig.model().flow()->setStep(FastFlow::GetReady{});
                            rig.pass();
                            // The menu is opened through the item named accountMenuButton, only
                            // after a pass with the step in place.
                            rig.click(QStringLiteral("accountMenuButton"));
                        },
                        {}});
    registry.push_back({QStringLiteral("account-menu-recovery"),
                        {},
                        [](test::ScreenRig& rig) {
                            signedIn(rig);
                            rig.model().flow()->setStep(FastFlow::RecoveryCheck{});
                            rig.model().flow()->setPasscodeMayBeOnPhone(true);
                            rig.pass();
                            rig.click(QStringLiteral("accountMenuButton"));
                        },
                        {}});
    registry.push_back({QStringLiteral("window-quit-refused"),
                        {},
                        [](test::ScreenRig& rig) {
                            signedIn(rig);
                            rig.model().flow()->setStep(FastFlow::SetPasscode{});
                            rig.model().flow()->setPasscodeMayBeOnPhone(true);
                            rig.pass();
                            // The window is asked to close while on SetPasscode with the passcode
                            // flag set. The pass after it lets the window's handling of that close
                            // appear in the picture.
                            rig.window()->close();
                            rig.pass();
                        },
                        {}});
}

} // namespace vt::gallery
