#pragma once

#include "account/Auth.h"
#include "automation/Permissions.h"
#include "fast/FastFlow.h"
#include "model/AppModel.h"
#include "model/Routing.h"
#include "updates/Updater.h"

#include <QtQml/qqml.h>

// The long-lived model objects as typed QML types. The app model creates them; views
// receive them as required properties and never create their own.
namespace vt::screens {

struct AppModelForeign {
    Q_GADGET
    QML_FOREIGN(vt::AppModel)
    QML_NAMED_ELEMENT(AppModel)
    QML_UNCREATABLE("The application creates the one app model.")
};

struct AuthForeign {
    Q_GADGET
    QML_FOREIGN(vt::Auth)
    QML_NAMED_ELEMENT(Auth)
    QML_UNCREATABLE("The app model creates the one sign-in session.")
};

struct PermissionsForeign {
    Q_GADGET
    QML_FOREIGN(vt::Permissions)
    QML_NAMED_ELEMENT(Permissions)
    QML_UNCREATABLE("The app model creates the one permission monitor.")
};

struct FastFlowForeign {
    Q_GADGET
    QML_FOREIGN(vt::FastFlow)
    QML_NAMED_ELEMENT(FastFlow)
    QML_UNCREATABLE("The app model creates the one fast flow.")
};

struct UpdaterForeign {
    Q_GADGET
    QML_FOREIGN(vt::Updater)
    QML_NAMED_ELEMENT(Updater)
    QML_UNCREATABLE("The app model creates the one update coordinator.")
};

// The names of the window's screens, as Route.SignIn and so on.
namespace RouteForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(vt::Route)
QML_NAMED_ELEMENT(Route)
} // namespace RouteForeign

} // namespace vt::screens
