/*
 * Turns the permissions monitor's states into the two rows' texts and flags. Every property shares
 * the one changed signal. It is raised when either permission changes and when a monitor is set or
 * swapped. With no monitor, both rows read as not granted and Automation shows its Checking
 * wording.
 */
#include "screens/permissions/PermissionRows.h"

namespace vt {

namespace {
QString allowed() {
    return QStringLiteral("Allowed");
}
} // namespace

void PermissionRows::setPermissions(Permissions* permissions) {
    if (permissions_ == permissions)
        return;
    if (permissions_)
        disconnect(permissions_, nullptr, this, nullptr);
    permissions_ = permissions;
    if (permissions) {
        connect(permissions, &Permissions::accessibilityChanged, this, &PermissionRows::changed);
        connect(permissions, &Permissions::automationChanged, this, &PermissionRows::changed);
    }
    emit changed();
}

bool PermissionRows::accessibilityGranted() const {
    return permissions_ && permissions_->accessibility();
}

QString PermissionRows::accessibilityDetail() const {
    return accessibilityGranted() ? allowed() : QStringLiteral("Turn on Vantoria in the list.");
}

// Only Granted counts as allowed; Checking, Denied or any other state leaves the row open.
bool PermissionRows::automationGranted() const {
    return permissions_ && permissions_->automation() == Permissions::State::Granted;
}

QString PermissionRows::automationDetail() const {
    return automationDetail(permissions_ ? permissions_->automation()
                                         : Permissions::State::Checking);
}

QString PermissionRows::automationButton() const {
    return automationButton(permissions_ ? permissions_->automation()
                                         : Permissions::State::Checking);
}

QString PermissionRows::automationDetail(Permissions::State state) {
    switch (state) {
    case Permissions::State::Granted:
        return allowed();
    case Permissions::State::Denied:
        return QStringLiteral("Turn on System Events under Vantoria.");
    // Every state other than Granted and Denied lands here, Checking included, so the row points
    // at the system prompt.
    default:
        return QStringLiteral("Click OK when macOS asks to control System Events.");
    }
}

QString PermissionRows::automationButton(Permissions::State state) {
    // Only Denied switches to the settings route; every other state offers Allow.
    return state == Permissions::State::Denied ? QStringLiteral("Open Settings")
                                               : QStringLiteral("Allow");
}

} // namespace vt
