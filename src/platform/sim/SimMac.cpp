#include "SimMac.h"

#include "Bundles.h"
#include "SystemEventsScript.h"
#include "core/Spawn.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTextBoundaryFinder>
#include <QThread>

namespace vt::sim {

using namespace vt::automation_status;

namespace {

constexpr QLatin1StringView kSettingsScheme{"x-apple.systempreferences"};

// A script made from its source; it runs through System Events when executed.
class SimScript final : public AppleScript {
public:
    SimScript(QPointer<SimMac> mac, QString source) : mac_(std::move(mac)), source_(source) {}
    std::optional<ScriptError> execute() override {
        if (!mac_)
            return ScriptError{QStringLiteral("Connection is invalid."), -609};
        return mac_->runScript(source_);
    }

private:
    QPointer<SimMac> mac_;
    QString source_;
};

ScriptError error(const char* message, int number) {
    return ScriptError{QString::fromUtf8(message), number};
}

} // namespace

SimMac::SimMac(Clock& clock, QObject* parent) : QObject(parent), clock_(clock) {
    connect(&apps_, &SimApps::runningChanged, this, [this](const QString& bundleIdentifier) {
        if (bundleIdentifier == bundle::kMirroring)
            emit mirroringOpenChanged();
        else if (bundleIdentifier == bundle::kSystemSettings)
            emit settingsOpenChanged();
    });
}

bool SimMac::mirroringOpen() const {
    return apps_.isRunning(bundle::kMirroring);
}

bool SimMac::settingsOpen() const {
    return apps_.isRunning(bundle::kSystemSettings);
}

void SimMac::openMirroring() {
    apps_.launch(bundle::kMirroring, true);
}

void SimMac::closeMirroring() {
    apps_.quit(bundle::kMirroring);
}

void SimMac::bringToFront(const QString& bundleIdentifier) {
    apps_.launch(bundleIdentifier, true);
}

void SimMac::openSettings(const QString& pane) {
    openAddress(
        QUrl(QStringLiteral("x-apple.systempreferences:com.apple.preference.security?") + pane));
}

void SimMac::closeSettings() {
    apps_.quit(bundle::kSystemSettings);
}

std::optional<ScriptError> SimMac::runScript(const QString& source) {
    const SystemEventsScript script = parseSystemEventsScript(source);
    if (std::holds_alternative<SyntaxError>(script))
        return error("Expected end of line but found unknown token.", -2741);
    // Like any Apple event, the script starts its target when it is not running.
    apps_.launch(bundle::kSystemEvents, false);
    if (privacy_.automation() == SimPrivacy::Consent::NotAsked)
        waitForConsent();
    if (privacy_.automation() != SimPrivacy::Consent::Allowed)
        return error("Not authorized to send Apple events to System Events.", kNotPermitted);
    if (std::holds_alternative<NotUnderstood>(script))
        return error("System Events got an error: This command is not understood.", -1708);
    if (!privacy_.accessibilityTrusted())
        return error("System Events got an error: Vantoria is not allowed to send keystrokes.",
                     1002);
    const auto* text = std::get_if<TypeText>(&script);
    deliver(text ? text->text : QStringLiteral("\r"));
    return std::nullopt;
}

void SimMac::waitForConsent() {
    auto slot = std::make_shared<ConsentSlot>();
    privacy_.ask(std::make_shared<ConsentRequest>(slot, kWouldNeedConsent));
    if (slot->peek())
        return;
    // The script blocks its caller until the person answers; the dialog lives in this
    // process, so the events it needs keep flowing meanwhile. Quitting ends the wait too.
    QEventLoop loop;
    connect(&privacy_, &SimPrivacy::consentQuestionChanged, &loop, [&loop, &slot] {
        if (slot->peek())
            loop.quit();
    });
    loop.exec();
}

void SimMac::deliver(const QString& text) {
    if (apps_.frontmost() != bundle::kMirroring) {
        keysElsewhere_ += int(text.size());
        return;
    }
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = boundaries.toNextBoundary(); end > start;
         end = boundaries.toNextBoundary()) {
        const QString character = text.mid(start, end - start);
        // A typed line break is the Return key, as on the Mac.
        if (character == QLatin1String("\r") || character == QLatin1String("\n") ||
            character == QLatin1String("\r\n"))
            phone_.pressReturn();
        else
            phone_.typeCharacter(character);
        start = end;
    }
}

std::vector<RunningApplication> SimMac::runningApplications(const QString& bundleIdentifier) {
    if (const auto pid = apps_.pid(bundleIdentifier))
        return {RunningApplication{bundleIdentifier, *pid}};
    return {};
}

void SimMac::activate(const RunningApplication& application) {
    if (const auto bundleIdentifier = apps_.runningAs(application.processIdentifier))
        apps_.activate(*bundleIdentifier);
}

std::optional<QString> SimMac::frontmostBundleIdentifier() {
    const QString frontmost = apps_.frontmost();
    return frontmost.isEmpty() ? std::nullopt : std::optional(frontmost);
}

std::optional<QUrl> SimMac::applicationLocation(const QString& bundleIdentifier) {
    return apps_.location(bundleIdentifier);
}

void SimMac::openInBackground(const QUrl& location, std::function<void()> completion) {
    spawn(finishLaunch(this, &clock_, apps_.installedAt(location), std::move(completion)),
          "background launch");
}

Task<void> SimMac::finishLaunch(QPointer<SimMac> self, Clock* clock,
                                std::optional<QString> bundleIdentifier,
                                std::function<void()> completion) {
    co_await clock->sleep(bundleIdentifier ? kLaunchDelay : std::chrono::milliseconds(0));
    if (self && bundleIdentifier)
        self->apps_.launch(*bundleIdentifier, false);
    completion();
}

void SimMac::openAddress(const QUrl& address) {
    if (address.scheme() == kSettingsScheme) {
        apps_.launch(bundle::kSystemSettings, true);
        settingsPane_ = address.query();
        emit settingsPaneChanged();
    }
    emit addressOpened(address);
}

std::unique_ptr<AppleScript> SimMac::makeScript(const QString& source) {
    return std::make_unique<SimScript>(this, source);
}

bool SimMac::isAccessibilityTrusted() {
    return privacy_.accessibilityTrusted();
}

bool SimMac::promptForAccessibility() {
    return privacy_.promptForAccessibility();
}

std::optional<int> SimMac::automationStatus(const QString& bundleIdentifier, bool askUser) {
    if (bundleIdentifier.isEmpty())
        return std::nullopt;
    auto slot = std::make_shared<ConsentSlot>();
    auto request = std::make_shared<ConsentRequest>(slot, kWouldNeedConsent);
    if (QThread::currentThread() == thread()) {
        // The main thread answers questions, so it cannot wait for one: an open question
        // reads as "would need consent" here.
        answerAutomation(bundleIdentifier, askUser, std::move(request));
        return slot->peek().value_or(kWouldNeedConsent);
    }
    QMetaObject::invokeMethod(
        this,
        [this, bundleIdentifier, askUser, request = std::move(request)]() mutable {
            answerAutomation(bundleIdentifier, askUser, std::move(request));
        },
        Qt::QueuedConnection);
    return slot->wait();
}

void SimMac::answerAutomation(const QString& bundleIdentifier, bool askUser,
                              std::shared_ptr<ConsentRequest> request) {
    if (!apps_.isRunning(bundleIdentifier))
        request->answer(kTargetNotRunning);
    else if (bundleIdentifier != bundle::kSystemEvents)
        request->answer(kWouldNeedConsent); // nothing else is ever automated here
    else if (askUser)
        privacy_.ask(std::move(request));
    else
        request->answer(privacy_.automationStatus());
}

} // namespace vt::sim
