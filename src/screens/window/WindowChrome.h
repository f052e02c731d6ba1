#pragma once

#include "screens/ModelTypes.h"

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
    Q_PROPERTY(vt::AppModel* app READ app WRITE setApp NOTIFY changed REQUIRED)
    Q_PROPERTY(vt::Updater* updater READ updater NOTIFY changed)
    Q_PROPERTY(QString page READ page NOTIFY pageChanged)
    Q_PROPERTY(bool flowPage READ flowPage NOTIFY pageChanged)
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

    [[nodiscard]] AppModel* app() const { return app_; }
    void setApp(AppModel* app);
    [[nodiscard]] Updater* updater() const { return app_ ? app_->updater() : nullptr; }

    // The file of the screen the window shows, from the module's top folder: the routed
    // screen, and for the fast flow its title-bar or footer frame.
    [[nodiscard]] QString page() const;
    [[nodiscard]] static QString pageFor(Route::Screen screen, bool stepsInTitleBar);
    // Whether the page is one of the fast flow's frames, which watch iPhone Mirroring.
    [[nodiscard]] bool flowPage() const {
        return app_ && app_->screen() == Route::Screen::FastFlow;
    }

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
    void pageChanged();

private:
    [[nodiscard]] bool onGetReady() const;
    [[nodiscard]] Auth* auth() const { return app_ ? app_->auth() : nullptr; }
    [[nodiscard]] FastFlow* flow() const { return app_ ? app_->flow() : nullptr; }
    void follow(QObject* model);
    void updatePage();

    QPointer<AppModel> app_;
    QString page_;
};

} // namespace vt
