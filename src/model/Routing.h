#pragma once

#include "account/Auth.h"

#include <QObject>

namespace vt {

// What decides the window's one screen.
struct RoutingInputs {
    bool configComplete = false;
    Auth::StateKind auth = Auth::StateKind::Loading;
    bool automationChecking = true; // the first Automation check has not finished
    bool allGranted = false;
    bool passcodeMayBeOnPhone = false;
};

class Route {
    Q_GADGET
public:
    enum class Screen { ConfigMessage, Spinner, SignIn, FastFlow, Permissions };
    Q_ENUM(Screen)
};

struct RoutingDecision {
    Route::Screen screen = Route::Screen::Spinner;
    bool expiredSignInBanner = false; // only ever with SignIn
    bool operator==(const RoutingDecision&) const = default;
};

// Missing settings win over everything; sign-in comes before permissions.
[[nodiscard]] RoutingDecision route(const RoutingInputs& in);

} // namespace vt
