#pragma once

#include "MacServices.h"
#include "core/Clock.h"
#include "core/Task.h"

#include <QLatin1StringView>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <optional>

namespace vt {

// Watches the two permissions typing needs (Accessibility for the app, Automation of
// System Events), asks for them, opens System Settings where asking is over, and keeps
// System Events running so its Automation state can be read. Reads both once a second
// on the injected clock for as long as it lives. Lives on the main thread; the Mac and
// the clock must outlive it.
class Permissions : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool accessibility READ accessibility NOTIFY accessibilityChanged)
    Q_PROPERTY(State automation READ automation NOTIFY automationChanged)
    Q_PROPERTY(bool allGranted READ allGranted NOTIFY allGrantedChanged)

public:
    enum class State { Checking, Granted, NotAsked, Denied };
    Q_ENUM(State)

    static constexpr QLatin1StringView kSystemEventsBundleID{"com.apple.systemevents"};
    static constexpr QLatin1StringView kSettingsPrefix{
        "x-apple.systempreferences:com.apple.preference.security?"};
    static constexpr QLatin1StringView kAccessibilityPane{"Privacy_Accessibility"};
    static constexpr QLatin1StringView kAutomationPane{"Privacy_Automation"};
    static constexpr std::chrono::milliseconds kPollInterval{1000};

    // Starts System Events in the background, reads both permissions, then polls.
    Permissions(MacServices& mac, Clock& clock, QObject* parent = nullptr);

    [[nodiscard]] bool accessibility() const { return accessibility_; }
    [[nodiscard]] State automation() const { return automation_; }
    [[nodiscard]] bool allGranted() const {
        return accessibility_ && automation_ == State::Granted;
    }

    // Reads both permissions now.
    Q_INVOKABLE void refresh();
    // The first call of a run shows the system prompt; later ones open the settings pane.
    Q_INVOKABLE void requestAccessibility();
    // Denied: opens the settings pane. Otherwise makes sure System Events runs and asks
    // off the main thread (the system may show its consent dialog), then refreshes.
    Q_INVOKABLE void requestAutomation();

    // The Automation state for a status code; none for "not running".
    [[nodiscard]] static std::optional<State> stateForStatus(int status);

signals:
    void accessibilityChanged();
    void automationChanged();
    void allGrantedChanged();

private:
    static std::optional<State> automationState(MacServices& mac, bool ask);
    static Task<void> poll(QPointer<Permissions> self, Clock* clock);
    static Task<void> askThenRefresh(QPointer<Permissions> self, MacServices* mac);

    void launchSystemEvents();
    void openSettings(QLatin1StringView pane);
    void setAccessibility(bool trusted);
    void setAutomation(State state);

    MacServices& mac_;
    bool accessibility_ = false;
    State automation_ = State::Checking;
    bool askedAccessibility_ = false; // this run only: a new run may prompt once more
    bool launching_ = false;
};

} // namespace vt
