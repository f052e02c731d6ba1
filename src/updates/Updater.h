#pragma once

#include "UpdateFramework.h"

#include <QObject>

#include <functional>
#include <memory>

namespace vt {

// Starts the update framework outside development builds, mirrors whether a check can
// start now, and refuses every check while a fast is being set up.
class Updater : public QObject, public UpdateCheckDelegate {
    Q_OBJECT
    Q_PROPERTY(bool canCheck READ canCheck NOTIFY canCheckChanged)
    Q_PROPERTY(bool hasController READ hasController CONSTANT)

public:
    static constexpr const char* kRefusalDomain = "Vantoria";
    static constexpr int kRefusalCode = 1;

    Updater(UpdateFramework& framework, bool devBuild, QObject* parent = nullptr);
    ~Updater() override;

    // Asked before every check; true refuses it. Replaced once by the app model.
    std::function<bool()> isBusy = [] { return false; };

    [[nodiscard]] bool canCheck() const { return canCheck_; }
    [[nodiscard]] bool hasController() const { return controller_ != nullptr; }
    [[nodiscard]] UpdateController* controller() const { return controller_.get(); }

    // The menu commands: a user-initiated check, when there is a controller.
    Q_INVOKABLE void checkForUpdates();

    std::optional<UpdateRefusal> mayPerformUpdateCheck() override;
    static UpdateRefusal refusal();

signals:
    void canCheckChanged();
    // What the framework tells the person about a check: refused, up to date, newer.
    void reported(const QString& title, const QString& text);

private:
    void setCanCheck(bool value);

    std::unique_ptr<UpdateController> controller_;
    bool canCheck_ = false;
};

} // namespace vt
