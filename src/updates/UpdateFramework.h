#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace vt {

// Why a check was refused: the error the framework shows instead of checking.
struct UpdateRefusal {
    QString domain;
    int code = 0;
    QString description;
    bool operator==(const UpdateRefusal&) const = default;
};

// Asked before every check, however it was started.
class UpdateCheckDelegate {
public:
    virtual ~UpdateCheckDelegate() = default;
    virtual std::optional<UpdateRefusal> mayPerformUpdateCheck() = 0;
};

// The framework's standard controller: owns a started updater whose can-check value
// it publishes, and runs user-initiated checks.
class UpdateController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    [[nodiscard]] virtual bool canCheckForUpdates() const = 0;
    virtual void checkForUpdates() = 0;

signals:
    void canCheckForUpdatesChanged(bool canCheck);
    // What the framework tells the person about a check (refused, up to date, newer version).
    void reported(const QString& title, const QString& text);
};

// The software-update framework the app links and drives.
class UpdateFramework {
public:
    virtual ~UpdateFramework() = default;
    // Creates the standard controller with its updater started at once; none when the
    // framework has nothing to check against (as in a development build).
    virtual std::unique_ptr<UpdateController> startController(UpdateCheckDelegate& delegate) = 0;
};

} // namespace vt
