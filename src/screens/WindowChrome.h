#pragma once

#include "ModelTypes.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace vt {

// What the window draws around the fast flow screens: its minimum height, the step bar,
// the account menu's label and items, and the footer's sign-out button, by the flow's
// step and the update coordinator.
class WindowChrome : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vt::Auth* auth READ auth WRITE setAuth NOTIFY changed REQUIRED)
    Q_PROPERTY(vt::FastFlow* flow READ flow WRITE setFlow NOTIFY changed REQUIRED)
    Q_PROPERTY(vt::Updater* updater READ updater WRITE setUpdater NOTIFY changed REQUIRED)
    Q_PROPERTY(int minimumHeight READ minimumHeight NOTIFY changed)
    Q_PROPERTY(int stepBarCurrent READ stepBarCurrent NOTIFY changed)
    Q_PROPERTY(QString initial READ initial NOTIFY changed)
    Q_PROPERTY(QString signedInAs READ signedInAs NOTIFY changed)
    Q_PROPERTY(QString versionText READ versionText CONSTANT)
    Q_PROPERTY(bool checkForUpdatesShown READ checkForUpdatesShown NOTIFY changed)
    Q_PROPERTY(bool menuSignOutShown READ menuSignOutShown NOTIFY changed)
    Q_PROPERTY(bool footerSignOutShown READ footerSignOutShown NOTIFY changed)

public:
    using QObject::QObject;

    [[nodiscard]] Auth* auth() const { return auth_; }
    void setAuth(Auth* auth);
    [[nodiscard]] FastFlow* flow() const { return flow_; }
    void setFlow(FastFlow* flow);
    [[nodiscard]] Updater* updater() const { return updater_; }
    void setUpdater(Updater* updater);

    [[nodiscard]] int minimumHeight() const { return onGetReady() ? 700 : 620; }
    [[nodiscard]] int stepBarCurrent() const { return onGetReady() ? 0 : 2; }
    [[nodiscard]] QString initial() const;
    [[nodiscard]] QString signedInAs() const;
    [[nodiscard]] QString versionText() const;
    [[nodiscard]] bool checkForUpdatesShown() const;
    [[nodiscard]] bool menuSignOutShown() const { return onGetReady(); }
    [[nodiscard]] bool footerSignOutShown() const;

    // "Version 1.2 beta"; a build without a version string shows 0.1.
    [[nodiscard]] static QString versionText(const QString& version);

signals:
    void changed();

private:
    [[nodiscard]] bool onGetReady() const;
    void follow(QObject* model);

    QPointer<Auth> auth_;
    QPointer<FastFlow> flow_;
    QPointer<Updater> updater_;
};

} // namespace vt
