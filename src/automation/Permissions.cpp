#include "Permissions.h"

#include "core/MainThread.h"
#include "core/Spawn.h"

#include <QUrl>

#include <thread>

namespace vt {

Permissions::Permissions(MacServices& mac, Clock& clock, QObject* parent)
    : QObject(parent), mac_(mac) {
    launchSystemEvents();
    refresh();
    spawn(poll(this, &clock), "permission poll");
}

void Permissions::refresh() {
    const bool wasAllGranted = allGranted();
    setAccessibility(mac_.isAccessibilityTrusted());
    if (const auto state = automationState(mac_, false))
        setAutomation(*state);
    else
        launchSystemEvents(); // not running: the state stays as it was
    if (allGranted() != wasAllGranted)
        emit allGrantedChanged();
}

void Permissions::requestAccessibility() {
    if (askedAccessibility_) {
        openSettings(kAccessibilityPane);
        return;
    }
    askedAccessibility_ = true;
    mac_.promptForAccessibility(); // the next reading picks up the answer
}

void Permissions::requestAutomation() {
    if (automation_ == State::Denied) {
        openSettings(kAutomationPane);
        return;
    }
    launchSystemEvents();
    spawn(askThenRefresh(this, &mac_), "automation question");
}

std::optional<Permissions::State> Permissions::stateForStatus(int status) {
    switch (status) {
    case automation_status::kGranted:
        return State::Granted;
    case automation_status::kNotPermitted:
        return State::Denied;
    case automation_status::kTargetNotRunning:
        return std::nullopt;
    default:
        return State::NotAsked; // among them "would need consent"
    }
}

std::optional<Permissions::State> Permissions::automationState(MacServices& mac, bool ask) {
    const auto status = mac.automationStatus(kSystemEventsBundleID, ask);
    if (!status)
        return std::nullopt; // no address for System Events
    return stateForStatus(*status);
}

Task<void> Permissions::poll(QPointer<Permissions> self, Clock* clock) {
    while (self) {
        co_await clock->sleep(kPollInterval);
        if (self)
            self->refresh();
    }
}

Task<void> Permissions::askThenRefresh(QPointer<Permissions> self, MacServices* mac) {
    Completer<void> answered;
    // The question may wait for the person, so it must not hold the main thread, and
    // it runs on a thread of its own that nothing waits for: quitting while the dialog
    // is up must not hang. It touches nothing of the monitor.
    std::thread([mac, answered] {
        automationState(*mac, true);
        postToMainThread([answered]() mutable { answered.resolve(); });
    }).detach();
    co_await answered.task();
    if (self)
        self->refresh();
}

void Permissions::launchSystemEvents() {
    if (launching_)
        return;
    const auto location = mac_.applicationLocation(kSystemEventsBundleID);
    if (!location)
        return;
    launching_ = true;
    QPointer<Permissions> self(this);
    mac_.openInBackground(*location, [self] {
        postToMainThread([self] {
            if (self)
                self->launching_ = false;
        });
    });
}

void Permissions::openSettings(QLatin1StringView pane) {
    const QUrl address(QString(kSettingsPrefix) + pane, QUrl::StrictMode);
    if (address.isValid())
        mac_.openAddress(address);
}

void Permissions::setAccessibility(bool trusted) {
    if (accessibility_ == trusted)
        return;
    accessibility_ = trusted;
    emit accessibilityChanged();
}

void Permissions::setAutomation(State state) {
    if (automation_ == state)
        return;
    automation_ = state;
    emit automationChanged();
}

} // namespace vt
