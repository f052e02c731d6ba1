/*
 * Registers three signed-in states that differ only in the rig options. The first two switch
 * accessibility off or on, and the third keeps it on with a different automationStatus. All three
 * share one setup that signs in and runs two passes.
 */
#include "Registry.h"

namespace vt::gallery {

namespace {

void signedIn(test::ScreenRig& rig) {
    rig.signIn(QStringLiteral("maria.lopez@example.com"));
    rig.pass(2);
}

} // namespace

void addPermissionsStates(Registry& registry) {
    registry.push_back({QStringLiteral("permissions-none-granted"),
                        {.accessibility = false, .automationStatus = -1744},
                        signedIn,
                        {}});
    registry.push_back({QStringLiteral("permissions-accessibility-granted"),
                        {.accessibility = true, .automationStatus = -1744},
                        signedIn,
                        {}});
    registry.push_back({QStringLiteral("permissions-automation-denied"),
                        {.accessibility = true, .automationStatus = -1743},
                        signedIn,
                        {}});
}

} // namespace vt::gallery
