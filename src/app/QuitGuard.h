#pragma once

#include <QObject>

class QGuiApplication;
class QSessionManager;

namespace vt {

class AppModel;

// Sends every way of quitting through the app model's guard: the window's close
// button and the quit shortcut (from QML, through AppModel::shouldTerminate) and a
// session manager's quit request (here).
class QuitGuard : public QObject {
    Q_OBJECT
public:
    QuitGuard(QGuiApplication& app, AppModel& model);

private:
    void commitData(QSessionManager& manager);

    AppModel& model_;
};

} // namespace vt
