#pragma once

#include "SimApps.h"
#include "SimPhone.h"
#include "SimPrivacy.h"
#include "automation/MacServices.h"
#include "core/Clock.h"
#include "core/Task.h"

#include <QObject>
#include <QPointer>

#include <chrono>

namespace vt::sim {

// The Mac the app runs on here, in the app's own process: its applications, its
// privacy records, a System Events that types into the frontmost application, and the
// phone behind the mirroring window. Lives on the main thread; the clock (on which
// background launches take their time) must outlive it, and it must outlive every
// thread that asks it a question.
class SimMac : public QObject, public MacServices {
    Q_OBJECT
    Q_PROPERTY(vt::sim::SimApps* apps READ appsObject CONSTANT)
    Q_PROPERTY(vt::sim::SimPrivacy* privacy READ privacyObject CONSTANT)
    Q_PROPERTY(vt::sim::SimPhone* phone READ phoneObject CONSTANT)
    Q_PROPERTY(bool mirroringOpen READ mirroringOpen NOTIFY mirroringOpenChanged)
    Q_PROPERTY(bool settingsOpen READ settingsOpen NOTIFY settingsOpenChanged)
    Q_PROPERTY(QString settingsPane READ settingsPane NOTIFY settingsPaneChanged)

public:
    // How long System Events takes to start in the background.
    static constexpr std::chrono::milliseconds kLaunchDelay{500};

    explicit SimMac(Clock& clock, QObject* parent = nullptr);

    [[nodiscard]] SimApps& apps() { return apps_; }
    [[nodiscard]] SimPrivacy& privacy() { return privacy_; }
    [[nodiscard]] SimPhone& phone() { return phone_; }
    [[nodiscard]] bool mirroringOpen() const;
    [[nodiscard]] bool settingsOpen() const;
    // The Privacy & Security pane System Settings last opened on, empty before.
    [[nodiscard]] QString settingsPane() const { return settingsPane_; }
    // Keys System Events delivered to an application other than the mirroring one.
    [[nodiscard]] int keysDeliveredElsewhere() const { return keysElsewhere_; }

    // The mirroring window: opening starts the application and brings it to the front.
    Q_INVOKABLE void openMirroring();
    Q_INVOKABLE void closeMirroring();
    // Starts (if needed) and activates another application, e.g. to take the focus.
    Q_INVOKABLE void bringToFront(const QString& bundleIdentifier);
    // System Settings on a Privacy & Security pane, as its address would open it.
    Q_INVOKABLE void openSettings(const QString& pane);
    Q_INVOKABLE void closeSettings();

    // What System Events does with one script. A script sent before the consent
    // question was ever answered raises it and waits here for the answer, as on a Mac.
    [[nodiscard]] std::optional<ScriptError> runScript(const QString& source);

    std::vector<RunningApplication> runningApplications(const QString& bundleIdentifier) override;
    void activate(const RunningApplication& application) override;
    std::optional<QString> frontmostBundleIdentifier() override;
    std::optional<QUrl> applicationLocation(const QString& bundleIdentifier) override;
    void openInBackground(const QUrl& location, std::function<void()> completion) override;
    void openAddress(const QUrl& address) override;
    std::unique_ptr<AppleScript> makeScript(const QString& source) override;
    bool isAccessibilityTrusted() override;
    bool promptForAccessibility() override;
    std::optional<int> automationStatus(const QString& bundleIdentifier, bool askUser) override;

signals:
    void mirroringOpenChanged();
    void settingsOpenChanged();
    void settingsPaneChanged();
    void addressOpened(const QUrl& address);

private:
    SimApps* appsObject() { return &apps_; }
    SimPrivacy* privacyObject() { return &privacy_; }
    SimPhone* phoneObject() { return &phone_; }
    // Waits (the event loop running) until the consent question has an answer.
    void waitForConsent();
    static Task<void> finishLaunch(QPointer<SimMac> self, Clock* clock,
                                   std::optional<QString> bundleIdentifier,
                                   std::function<void()> completion);
    void answerAutomation(const QString& bundleIdentifier, bool askUser,
                          std::shared_ptr<ConsentRequest> request);
    void deliver(const QString& text);

    Clock& clock_;
    SimApps apps_;
    SimPrivacy privacy_;
    SimPhone phone_;
    QString settingsPane_;
    int keysElsewhere_ = 0;
};

} // namespace vt::sim
