#pragma once

#include "automation/MacServices.h"

#include <QSemaphore>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace vt::test {

// A Mac made of settable answers that records what it was asked. Status queries read it
// from other threads: it goes only once the monitor's queries are in. `log` keeps the
// main-thread calls in order ("running <id>", "activate <id>", "frontmost",
// "script <source>", "trusted", "prompt", "locate <id>", "launch <url>", "open <url>");
// status queries come from other threads and are counted apart (reads and asks), noting
// any made on the main thread. Everything else must be called on the main thread.
class FakeMac final : public MacServices {
public:
    static constexpr qint64 kMirroringPid = 77;

    // Applications: the running identifiers, the one in front, and what activation does.
    QStringList running{QStringLiteral("com.apple.ScreenContinuity")};
    std::optional<QString> frontmost{QStringLiteral("com.apple.ScreenContinuity")};
    std::function<void()> onActivate;
    // Runs before each frontmost read, so a test can move the focus between polls.
    std::function<void()> onFrontmostRead;
    std::optional<QUrl> systemEventsLocation{
        QUrl(QStringLiteral("file:///System/Library/CoreServices/System%20Events.app"))};

    // Scripts: whether one can be made, and each run's answer (none: it ran).
    bool scriptsCanBeMade = true;
    std::function<std::optional<ScriptError>(const QString& source)> onScript;

    bool accessibilityTrusted = false;

    std::vector<QString> log;
    std::vector<QString> scripts; // sources run, in order
    std::vector<QUrl> opened;
    int prompts = 0;

    // Status answered for System Events; thread-safe. `whileAsking` runs inside an asking
    // query (on its thread) before the status is read.
    void setAutomationStatus(std::optional<int> status);
    std::function<void()> whileAsking;
    // Asking queries wait until released, as while the consent dialog is up.
    void holdAsks();
    void releaseAsks();
    [[nodiscard]] int asks() const;
    // Asking queries that have returned; the fake may go once all asked have.
    [[nodiscard]] int asksAnswered() const { return asksAnswered_; }
    [[nodiscard]] bool askedOffMainThread() const;
    // Status readings without asking, and whether any of them ran on the main thread.
    [[nodiscard]] int reads() const;
    [[nodiscard]] bool queriedOnMainThread() const;

    // Background launches not yet reported, oldest first.
    [[nodiscard]] std::size_t pendingLaunches() const { return launches_.size(); }
    [[nodiscard]] int launchesMade() const { return launchesMade_; }
    // Reports the oldest launch as done from a thread of its own, as the platform may.
    void finishLaunch();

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

private:
    mutable std::mutex mutex_;
    std::optional<int> automationStatus_ = -600;
    int asks_ = 0;
    int reads_ = 0;
    bool queriedOnMain_ = false;
    std::atomic<int> asksAnswered_ = 0;
    bool askedOffMain_ = false;
    bool holding_ = false;
    int held_ = 0;
    QSemaphore released_;
    std::vector<std::function<void()>> launches_;
    int launchesMade_ = 0;
};

} // namespace vt::test
