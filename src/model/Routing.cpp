#include "model/Routing.h"

namespace vt {

RoutingDecision route(const RoutingInputs& in) {
    using Screen = Route::Screen;
    if (!in.configComplete)
        return {Screen::ConfigMessage, false};
    switch (in.auth) {
    case Auth::StateKind::Loading:
        return {Screen::Spinner, false};
    case Auth::StateKind::SignedOut:
        return {Screen::SignIn, in.passcodeMayBeOnPhone};
    case Auth::StateKind::SignedIn:
        break;
    }
    if (in.automationChecking)
        return {Screen::Spinner, false};
    return {in.allGranted ? Screen::FastFlow : Screen::Permissions, false};
}

} // namespace vt
