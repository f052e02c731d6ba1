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
    if (allGranted() != wasAllGranted)
        emit allGrantedChanged();
    if (!querying_)
        startQuery(false);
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
    if (querying_)
        askPending_ = true; // asked once the reading under way is in
    else
        startQuery(true);
}

std::optional<Permissions::State> Permissions::stateForStatus(int status, bool denialSeen) {
    switch (status) {
    case automation_status::kGranted:
        return State::Granted;
    case automation_status::kNotPermitted:
        return State::Denied;
    case automation_status::kTargetNotRunning:
        return std::nullopt;
    case automation_status::kWouldNeedConsent:
        return denialSeen ? State::Denied : State::NotAsked;
    default:
        return State::NotAsked;
    }
}

void Permissions::startQuery(bool ask) {
    querying_ = true;
    spawn(query(this, &mac_, ask), ask ? "automation question" : "automation reading");
}

void Permissions::takeStatus(std::optional<int> status) {
    const bool wasAllGranted = allGranted();
    // A grant ends what a denial taught: after a reset (tccutil) "would need consent"
    // means not asked again, and asking shows the dialog instead of a pane without the app.
    if (status && *status == automation_status::kNotPermitted)
        denialSeen_ = true;
    else if (status && *status == automation_status::kGranted)
        denialSeen_ = false;
    if (const auto state = status ? stateForStatus(*status, denialSeen_) : std::nullopt)
        setAutomation(*state);
    else
        launchSystemEvents(); // not running, or no address: the state stays as it was
    if (allGranted() != wasAllGranted)
        emit allGrantedChanged();
}

Task<void> Permissions::poll(QPointer<Permissions> self, Clock* clock) {
    while (self) {
        co_await clock->sleep(kPollInterval);
        if (self)
            self->refresh();
    }
}

Task<void> Permissions::query(QPointer<Permissions> self, MacServices* mac, bool ask) {
    Completer<std::optional<int>> answered;
    // The question may wait for the person, and even a reading may take long, so neither
    // holds the main thread. Each runs on a thread of its own that nothing waits for:
    // quitting while the dialog is up must not hang. It touches nothing of the monitor.
    std::thread([mac, ask, answered] {
        const std::optional<int> status = mac->automationStatus(kSystemEventsBundleID, ask);
        postToMainThread([answered, status]() mutable { answered.resolve(status); });
    }).detach();
    const std::optional<int> status = co_await answered.task();
    if (!self)
        co_return;
    self->querying_ = false;
    self->takeStatus(status);
    if (self->askPending_) {
        self->askPending_ = false;
        if (self->automation_ == State::Denied)
            self->openSettings(kAutomationPane);
        else
            self->startQuery(true);
    } else if (ask) {
        self->refresh();
    }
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
