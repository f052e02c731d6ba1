#include "Updater.h"

#include <QCoreApplication>
#include <QThread>

namespace vt {

Updater::Updater(UpdateFramework& framework, bool devBuild, QObject* parent) : QObject(parent) {
    if (devBuild)
        return;
    controller_ = framework.startController(*this);
    if (!controller_)
        return;
    connect(controller_.get(), &UpdateController::canCheckForUpdatesChanged, this,
            &Updater::setCanCheck);
    connect(controller_.get(), &UpdateController::reported, this, &Updater::reported);
    setCanCheck(controller_->canCheckForUpdates());
}

Updater::~Updater() = default;

void Updater::checkForUpdates() {
    if (controller_)
        controller_->checkForUpdates();
}

std::optional<UpdateRefusal> Updater::mayPerformUpdateCheck() {
    // The busy test reads main-thread state; any other caller is a programming error.
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        qFatal("Update check asked off the main thread");
    if (!isBusy())
        return std::nullopt;
    return refusal();
}

UpdateRefusal Updater::refusal() {
    return {QString::fromLatin1(kRefusalDomain), kRefusalCode,
            QStringLiteral("Finish or cancel the fast you're setting up first.")};
}

void Updater::setCanCheck(bool value) {
    if (canCheck_ == value)
        return;
    canCheck_ = value;
    emit canCheckChanged();
}

} // namespace vt
