#pragma once

#include "screens/ModelTypes.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace vt {

// What the permissions screen's two rows say for the monitor's states. The Automation
// row switches to the settings route once the person has refused.
class PermissionRows : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        vt::Permissions* permissions READ permissions WRITE setPermissions NOTIFY changed REQUIRED)
    Q_PROPERTY(bool accessibilityGranted READ accessibilityGranted NOTIFY changed)
    Q_PROPERTY(QString accessibilityDetail READ accessibilityDetail NOTIFY changed)
    Q_PROPERTY(QString accessibilityButton READ accessibilityButton CONSTANT)
    Q_PROPERTY(bool automationGranted READ automationGranted NOTIFY changed)
    Q_PROPERTY(QString automationDetail READ automationDetail NOTIFY changed)
    Q_PROPERTY(QString automationButton READ automationButton NOTIFY changed)

public:
    using QObject::QObject;

    [[nodiscard]] Permissions* permissions() const { return permissions_; }
    void setPermissions(Permissions* permissions);

    [[nodiscard]] bool accessibilityGranted() const;
    [[nodiscard]] QString accessibilityDetail() const;
    [[nodiscard]] QString accessibilityButton() const { return QStringLiteral("Open Settings"); }
    [[nodiscard]] bool automationGranted() const;
    [[nodiscard]] QString automationDetail() const;
    [[nodiscard]] QString automationButton() const;

    // Either row's detail line and button for a state.
    [[nodiscard]] static QString automationDetail(Permissions::State state);
    [[nodiscard]] static QString automationButton(Permissions::State state);

signals:
    void changed();

private:
    QPointer<Permissions> permissions_;
};

} // namespace vt
