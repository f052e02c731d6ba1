#include "SimApps.h"

#include "Bundles.h"

namespace vt::sim {

namespace {

QUrl at(const char* path) {
    return QUrl::fromLocalFile(QString::fromLatin1(path));
}

} // namespace

SimApps::SimApps(QObject* parent) : QObject(parent) {
    apps_ = {
        {bundle::kSelf, QStringLiteral("Vantoria"), at("/Applications/Vantoria.app")},
        {bundle::kFinder, QStringLiteral("Finder"), at("/System/Library/CoreServices/Finder.app")},
        {bundle::kSystemSettings, QStringLiteral("System Settings"),
         at("/System/Applications/System Settings.app")},
        {bundle::kMirroring, QStringLiteral("iPhone Mirroring"),
         at("/System/Applications/iPhone Mirroring.app")},
        {bundle::kSystemEvents, QStringLiteral("System Events"),
         at("/System/Library/CoreServices/System Events.app"), false},
    };
    for (const auto& id : {QString(bundle::kSelf), QString(bundle::kFinder)}) {
        find(id)->pid = nextPid_++;
        windows_.append(id);
    }
}

bool SimApps::isRunning(const QString& bundleIdentifier) const {
    return pid(bundleIdentifier).has_value();
}

std::optional<qint64> SimApps::pid(const QString& bundleIdentifier) const {
    const App* app = find(bundleIdentifier);
    if (!app || app->pid == 0)
        return std::nullopt;
    return app->pid;
}

QString SimApps::frontmost() const {
    return windows_.value(0);
}

std::optional<QUrl> SimApps::location(const QString& bundleIdentifier) const {
    const App* app = find(bundleIdentifier);
    return app ? std::optional(app->location) : std::nullopt;
}

std::optional<QString> SimApps::installedAt(const QUrl& location) const {
    for (const auto& app : apps_)
        if (app.location == location)
            return app.bundleIdentifier;
    return std::nullopt;
}

std::optional<QString> SimApps::runningAs(qint64 pid) const {
    for (const auto& app : apps_)
        if (pid != 0 && app.pid == pid)
            return app.bundleIdentifier;
    return std::nullopt;
}

void SimApps::launch(const QString& bundleIdentifier, bool activate) {
    App* app = find(bundleIdentifier);
    if (!app)
        return;
    if (app->pid == 0) {
        app->pid = nextPid_++;
        if (app->hasWindow)
            reorder([&](QStringList& windows) { windows.append(bundleIdentifier); });
        emit runningChanged(bundleIdentifier);
    }
    if (activate)
        this->activate(bundleIdentifier);
}

void SimApps::activate(const QString& bundleIdentifier) {
    if (!windows_.contains(bundleIdentifier))
        return;
    reorder([&](QStringList& windows) {
        windows.removeOne(bundleIdentifier);
        windows.prepend(bundleIdentifier);
    });
}

void SimApps::quit(const QString& bundleIdentifier) {
    App* app = find(bundleIdentifier);
    if (!app || app->pid == 0)
        return;
    app->pid = 0;
    reorder([&](QStringList& windows) { windows.removeOne(bundleIdentifier); });
    emit runningChanged(bundleIdentifier);
}

SimApps::App* SimApps::find(const QString& bundleIdentifier) {
    for (auto& app : apps_)
        if (app.bundleIdentifier == bundleIdentifier)
            return &app;
    return nullptr;
}

const SimApps::App* SimApps::find(const QString& bundleIdentifier) const {
    return const_cast<SimApps*>(this)->find(bundleIdentifier);
}

void SimApps::reorder(const std::function<void(QStringList&)>& change) {
    const QString before = frontmost();
    change(windows_);
    if (frontmost() != before)
        emit frontmostChanged();
}

} // namespace vt::sim
