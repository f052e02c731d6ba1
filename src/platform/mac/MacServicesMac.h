#pragma once

#include "automation/MacServices.h"

namespace vt::mac {

// The Mac's own services behind MacServices: running applications and the workspace,
// AppleScript, Accessibility trust and the Automation permission. Plain C++ here; the
// Objective-C stays in the .mm file.
class MacServicesMac final : public MacServices {
public:
    [[nodiscard]] std::vector<RunningApplication>
    runningApplications(const QString& bundleIdentifier) override;
    void activate(const RunningApplication& application) override;
    [[nodiscard]] std::optional<QString> frontmostBundleIdentifier() override;

    [[nodiscard]] std::optional<QUrl> applicationLocation(const QString& bundleIdentifier) override;
    void openInBackground(const QUrl& location, std::function<void()> completion) override;
    void openAddress(const QUrl& address) override;

    [[nodiscard]] std::unique_ptr<AppleScript> makeScript(const QString& source) override;

    [[nodiscard]] bool isAccessibilityTrusted() override;
    bool promptForAccessibility() override;

    [[nodiscard]] std::optional<int> automationStatus(const QString& bundleIdentifier,
                                                      bool askUser) override;
};

} // namespace vt::mac
