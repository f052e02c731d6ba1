#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

namespace vt::sim {

// The simulated Mac's applications: which are installed, which run, and the order of
// their windows. The frontmost application is the one whose window is on top; none
// when no window is open. Background applications have no window and never come to
// the front. At start the app itself and Finder run, the app's window on top.
class SimApps : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString frontmost READ frontmost NOTIFY frontmostChanged)

public:
    struct App {
        QString bundleIdentifier;
        QString name;
        QUrl location;
        bool hasWindow = true;
        qint64 pid = 0; // 0 while not running
    };

    explicit SimApps(QObject* parent = nullptr);

    [[nodiscard]] const std::vector<App>& apps() const { return apps_; }
    [[nodiscard]] bool isRunning(const QString& bundleIdentifier) const;
    // The process of a running application, none otherwise.
    [[nodiscard]] std::optional<qint64> pid(const QString& bundleIdentifier) const;
    // The bundle identifier of the application in front, empty when no window is open.
    [[nodiscard]] QString frontmost() const;
    [[nodiscard]] std::optional<QUrl> location(const QString& bundleIdentifier) const;
    [[nodiscard]] std::optional<QString> installedAt(const QUrl& location) const;
    [[nodiscard]] std::optional<QString> runningAs(qint64 pid) const;

    // Starts an installed application (no effect when it runs already); `activate`
    // also brings its window to the front. Unknown identifiers change nothing.
    Q_INVOKABLE void launch(const QString& bundleIdentifier, bool activate = true);
    // Brings a running application's window to the front.
    Q_INVOKABLE void activate(const QString& bundleIdentifier);
    // Ends an application; its window goes and the next one comes to the front.
    Q_INVOKABLE void quit(const QString& bundleIdentifier);

signals:
    void runningChanged(const QString& bundleIdentifier);
    void frontmostChanged();

private:
    App* find(const QString& bundleIdentifier);
    [[nodiscard]] const App* find(const QString& bundleIdentifier) const;
    void reorder(const std::function<void(QStringList&)>& change);

    std::vector<App> apps_;
    QStringList windows_; // front first
    qint64 nextPid_ = 400;
};

} // namespace vt::sim
