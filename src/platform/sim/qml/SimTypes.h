#pragma once

#include "platform/sim/SimMac.h"

#include <QtQml/qqml.h>

// The simulated Mac's model types as QML sees them; only the Mac itself creates them.
namespace vt::sim::qml {

struct SimMacType {
    Q_GADGET
    QML_FOREIGN(vt::sim::SimMac)
    QML_NAMED_ELEMENT(SimMac)
    QML_UNCREATABLE("The simulated Mac is made by the app")
};

struct SimAppsType {
    Q_GADGET
    QML_FOREIGN(vt::sim::SimApps)
    QML_NAMED_ELEMENT(SimApps)
    QML_UNCREATABLE("Part of the simulated Mac")
};

struct SimPrivacyType {
    Q_GADGET
    QML_FOREIGN(vt::sim::SimPrivacy)
    QML_NAMED_ELEMENT(SimPrivacy)
    QML_UNCREATABLE("Part of the simulated Mac")
};

struct SimPhoneType {
    Q_GADGET
    QML_FOREIGN(vt::sim::SimPhone)
    QML_NAMED_ELEMENT(SimPhone)
    QML_UNCREATABLE("Part of the simulated Mac")
};

} // namespace vt::sim::qml
