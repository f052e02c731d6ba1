#include "QuitGuard.h"

#include "model/AppModel.h"

#include <QGuiApplication>
#include <QSessionManager>

namespace vt {

QuitGuard::QuitGuard(QGuiApplication& app, AppModel& model) : QObject(&app), model_(model) {
    // Closing the last window must not end the app behind the guard's back.
    app.setQuitOnLastWindowClosed(false);
    connect(&app, &QGuiApplication::commitDataRequest, this, &QuitGuard::commitData,
            Qt::DirectConnection);
}

void QuitGuard::commitData(QSessionManager& manager) {
    if (model_.shouldTerminate())
        return;
    if (manager.allowsInteraction())
        manager.release();
    manager.cancel();
}

} // namespace vt
