#pragma once

#include "account/Auth.h"
#include "automation/Permissions.h"
#include "fast/FastFlow.h"
#include "model/Routing.h"
#include "updates/Updater.h"

#include "core/Task.h"

#include <QObject>

#include <memory>
#include <optional>

namespace vt {

class SecureStore;

// Owns the four long-lived model objects, wires the update coordinator's busy test to
// the fast flow, picks the window's one screen, and guards quitting while a passcode
// may be on the phone without a locked vault.
class AppModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(vt::Permissions* permissions READ permissions CONSTANT)
    Q_PROPERTY(vt::Auth* auth READ auth CONSTANT)
    Q_PROPERTY(vt::FastFlow* flow READ flow CONSTANT)
    Q_PROPERTY(vt::Updater* updater READ updater CONSTANT)
    Q_PROPERTY(bool configComplete READ configComplete CONSTANT)
    Q_PROPERTY(vt::Route::Screen screen READ screen NOTIFY routeChanged)
    Q_PROPERTY(bool expiredSignInBanner READ expiredSignInBanner NOTIFY routeChanged)

public:
    // What the model objects are built on; all of it must outlive the AppModel.
    struct Environment {
        MacServices& mac;
        Clock& clock;
        const Supabase& supabase;
        SecureStore& keychain;
        UpdateFramework& updates;
        bool configComplete = false;
        bool devBuild = false;
        // Whether the secure store kept and returned an item at launch.
        bool secureStoreWorks = true;
        // The stored session is read once this is done (the app waits for its first
        // frame); without it, on the next turn of the event loop.
        std::optional<Task<void>> storeReadAfter;
    };

    static constexpr const char* kQuitRefusedMessage = "Your passcode isn't saved yet.";
    static constexpr const char* kQuitRefusedDetail = "Press Done or Cancel first.";

    explicit AppModel(const Environment& environment, QObject* parent = nullptr);
    ~AppModel() override;

    [[nodiscard]] Permissions* permissions() const { return permissions_.get(); }
    [[nodiscard]] Auth* auth() const { return auth_.get(); }
    [[nodiscard]] FastFlow* flow() const { return flow_.get(); }
    [[nodiscard]] Updater* updater() const { return updater_.get(); }
    [[nodiscard]] bool configComplete() const { return configComplete_; }

    [[nodiscard]] RoutingDecision decision() const { return decision_; }
    [[nodiscard]] Route::Screen screen() const { return decision_.screen; }
    [[nodiscard]] bool expiredSignInBanner() const { return decision_.expiredSignInBanner; }

    // Every way of quitting asks this first. False means stay: quitRefused() has been
    // emitted for the alert.
    Q_INVOKABLE bool shouldTerminate();

    // Sign-out from the window: the fast flow forgets its setup, then the session ends.
    Q_INVOKABLE void signOut();

signals:
    void routeChanged();
    void quitRefused(const QString& message, const QString& detail);

private:
    void updateRoute();

    const bool configComplete_;
    // Created in this order: permissions, updater, session, fast flow.
    std::unique_ptr<Permissions> permissions_;
    std::unique_ptr<Updater> updater_;
    std::unique_ptr<Auth> auth_;
    std::unique_ptr<FastFlow> flow_;
    RoutingDecision decision_;
};

} // namespace vt
