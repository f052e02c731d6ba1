#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vt {

// A running application as the Mac lists it; activation takes it back.
struct RunningApplication {
    QString bundleIdentifier;
    qint64 processIdentifier = 0;
    bool operator==(const RunningApplication&) const = default;
};

// What a failed script run reports. Either entry may be missing, or may have been of
// another type, which reads as missing too.
struct ScriptError {
    std::optional<QString> message;
    std::optional<int> number;
};

// One script object, made from its source. Executing it gives error information, or
// none when it ran; the script's own result is of no interest here.
class AppleScript {
public:
    virtual ~AppleScript() = default;
    virtual std::optional<ScriptError> execute() = 0;
};

// Status codes of the Automation permission query.
namespace automation_status {
inline constexpr int kGranted = 0;              // noErr
inline constexpr int kTargetNotRunning = -600;  // procNotFound
inline constexpr int kNotPermitted = -1743;     // errAEEventNotPermitted
inline constexpr int kWouldNeedConsent = -1744; // errAEEventWouldRequireUserConsent
} // namespace automation_status

// The Mac's services that the keystroke driver and the permission monitor use. Every
// operation is called on the main thread, except automationStatus(), which is never
// called there: it may take arbitrarily long and, when asking, blocks its thread until
// the user has answered.
class MacServices {
public:
    virtual ~MacServices() = default;

    // Applications: the running ones with an identifier (possibly none), bringing one to
    // the front, and which one is in front (none without a frontmost application or
    // without an identifier).
    [[nodiscard]] virtual std::vector<RunningApplication>
    runningApplications(const QString& bundleIdentifier) = 0;
    virtual void activate(const RunningApplication& application) = 0;
    [[nodiscard]] virtual std::optional<QString> frontmostBundleIdentifier() = 0;

    // Where an installed application lives, none when it is not installed.
    [[nodiscard]] virtual std::optional<QUrl>
    applicationLocation(const QString& bundleIdentifier) = 0;
    // Starts the application without activating it. `completion` runs once, later, on any
    // thread, whether the start worked or not.
    virtual void openInBackground(const QUrl& location, std::function<void()> completion) = 0;
    virtual void openAddress(const QUrl& address) = 0;

    // A new script object for `source`, or null when none can be made.
    [[nodiscard]] virtual std::unique_ptr<AppleScript> makeScript(const QString& source) = 0;

    [[nodiscard]] virtual bool isAccessibilityTrusted() = 0;
    // Shows the system's Accessibility prompt when it applies; answers the current trust.
    virtual bool promptForAccessibility() = 0;

    // The status of sending any Apple event to the application (see automation_status),
    // asking the user first when `askUser` is set and no answer is on record; only the
    // asking call may show the system's dialog. None when no Apple-event address can be
    // made for the identifier. Off the main thread only.
    [[nodiscard]] virtual std::optional<int> automationStatus(const QString& bundleIdentifier,
                                                              bool askUser) = 0;
};

} // namespace vt
