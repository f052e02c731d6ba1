#include "FakeMac.h"

#include <QCoreApplication>

#include <thread>
#include <utility>

namespace vt::test {

namespace {

class RecordedScript final : public AppleScript {
public:
    RecordedScript(FakeMac& mac, QString source) : mac_(mac), source_(std::move(source)) {}
    std::optional<ScriptError> execute() override {
        mac_.log.push_back(QStringLiteral("script ") + source_);
        mac_.scripts.push_back(source_);
        return mac_.onScript ? mac_.onScript(source_) : std::nullopt;
    }

private:
    FakeMac& mac_;
    QString source_;
};

} // namespace

void FakeMac::setAutomationStatus(std::optional<int> status) {
    const std::lock_guard lock(mutex_);
    automationStatus_ = status;
}

void FakeMac::holdAsks() {
    const std::lock_guard lock(mutex_);
    holding_ = true;
}

void FakeMac::releaseAsks() {
    const std::lock_guard lock(mutex_);
    holding_ = false;
    released_.release(std::exchange(held_, 0));
}

int FakeMac::asks() const {
    const std::lock_guard lock(mutex_);
    return asks_;
}

bool FakeMac::askedOffMainThread() const {
    const std::lock_guard lock(mutex_);
    return askedOffMain_;
}

int FakeMac::reads() const {
    const std::lock_guard lock(mutex_);
    return reads_;
}

bool FakeMac::queriedOnMainThread() const {
    const std::lock_guard lock(mutex_);
    return queriedOnMain_;
}

void FakeMac::finishLaunch() {
    auto completion = std::move(launches_.front());
    launches_.erase(launches_.begin());
    std::thread(std::move(completion)).join();
}

std::vector<RunningApplication> FakeMac::runningApplications(const QString& bundleIdentifier) {
    log.push_back(QStringLiteral("running ") + bundleIdentifier);
    if (!running.contains(bundleIdentifier))
        return {};
    return {RunningApplication{bundleIdentifier, kMirroringPid}};
}

void FakeMac::activate(const RunningApplication& application) {
    log.push_back(QStringLiteral("activate ") + application.bundleIdentifier);
    if (onActivate)
        onActivate();
}

std::optional<QString> FakeMac::frontmostBundleIdentifier() {
    log.push_back(QStringLiteral("frontmost"));
    if (onFrontmostRead)
        onFrontmostRead();
    return frontmost;
}

std::optional<QUrl> FakeMac::applicationLocation(const QString& bundleIdentifier) {
    log.push_back(QStringLiteral("locate ") + bundleIdentifier);
    return bundleIdentifier == QLatin1String("com.apple.systemevents") ? systemEventsLocation
                                                                       : std::nullopt;
}

void FakeMac::openInBackground(const QUrl& location, std::function<void()> completion) {
    log.push_back(QStringLiteral("launch ") + location.toString());
    ++launchesMade_;
    launches_.push_back(std::move(completion));
}

void FakeMac::openAddress(const QUrl& address) {
    log.push_back(QStringLiteral("open ") + address.toString());
    opened.push_back(address);
}

std::unique_ptr<AppleScript> FakeMac::makeScript(const QString& source) {
    if (!scriptsCanBeMade)
        return nullptr;
    return std::make_unique<RecordedScript>(*this, source);
}

bool FakeMac::isAccessibilityTrusted() {
    log.push_back(QStringLiteral("trusted"));
    return accessibilityTrusted;
}

bool FakeMac::promptForAccessibility() {
    log.push_back(QStringLiteral("prompt"));
    ++prompts;
    return accessibilityTrusted;
}

std::optional<int> FakeMac::automationStatus(const QString& bundleIdentifier, bool askUser) {
    (void)bundleIdentifier;
    const bool onMain = QThread::currentThread() == QCoreApplication::instance()->thread();
    if (!askUser) {
        const std::lock_guard lock(mutex_);
        ++reads_;
        queriedOnMain_ = queriedOnMain_ || onMain;
        return automationStatus_;
    }
    bool hold = false;
    {
        const std::lock_guard lock(mutex_);
        ++asks_;
        queriedOnMain_ = queriedOnMain_ || onMain;
        askedOffMain_ = !onMain;
        hold = holding_;
        held_ += hold ? 1 : 0;
    }
    if (hold)
        released_.acquire();
    if (whileAsking)
        whileAsking();
    std::optional<int> status;
    {
        const std::lock_guard lock(mutex_);
        status = automationStatus_;
    }
    // Last touch of this object: a test may destroy it once the count has moved.
    ++asksAnswered_;
    return status;
}

} // namespace vt::test
