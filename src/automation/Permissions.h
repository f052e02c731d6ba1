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
// the clock must outlive it. The Automation status is never read on the main thread (the
// system's query may take arbitrarily long): one query at a time, reading or asking, runs
// on a thread of its own and hands its status back to the main thread.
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
    // An Automation reading or question is under way; its status is not in yet.
    [[nodiscard]] bool automationQueryUnderWay() const { return querying_; }

    // Reads Accessibility now, and starts an Automation reading unless a query is under way.
    Q_INVOKABLE void refresh();
    // The first call of a run shows the system prompt; later ones open the settings pane.
    Q_INVOKABLE void requestAccessibility();
    // Denied: opens the settings pane. Otherwise makes sure System Events runs and asks
    // off the main thread (the system may show its consent dialog), after any reading
    // under way, then refreshes.
    Q_INVOKABLE void requestAutomation();

    // The Automation state for a status code; none for "not running". Once a denial has
    // been seen in this run, "would need consent" reads as denied too: after a denial the
    // non-asking query has been reported to answer that instead of "not permitted".
    [[nodiscard]] static std::optional<State> stateForStatus(int status, bool denialSeen = false);

signals:
    void accessibilityChanged();
    void automationChanged();
    void allGrantedChanged();

private:
    static Task<void> poll(QPointer<Permissions> self, Clock* clock);
    // One Automation query (a reading, or the asking one) on a thread of its own.
    static Task<void> query(QPointer<Permissions> self, MacServices* mac, bool ask);

    void startQuery(bool ask);
    void takeStatus(std::optional<int> status);

    void launchSystemEvents();
    void openSettings(QLatin1StringView pane);
    void setAccessibility(bool trusted);
    void setAutomation(State state);

    MacServices& mac_;
    bool accessibility_ = false;
    State automation_ = State::Checking;
    bool askedAccessibility_ = false; // this run only: a new run may prompt once more
    bool launching_ = false;
    bool querying_ = false;   // an Automation query is under way
    bool askPending_ = false; // asked for while a reading was under way
    // This run: a query answered "not permitted", and none "granted" since.
    bool denialSeen_ = false;
};

} // namespace vt
