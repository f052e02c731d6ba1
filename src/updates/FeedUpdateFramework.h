#pragma once

#include "UpdateFramework.h"
#include "backend/HttpTransport.h"

#include <QVersionNumber>

#include <chrono>

namespace vt {

// The Linux stand-in for the update framework: a user-initiated check reads a small
// JSON feed ({"version": "1.2.0", "url": "https://…"}) and reports whether a newer
// version exists. It never downloads or runs anything.
class FeedUpdateFramework final : public UpdateFramework {
public:
    FeedUpdateFramework(HttpTransport& transport, QString feedURL, QString currentVersion);
    std::unique_ptr<UpdateController> startController(UpdateCheckDelegate& delegate) override;

private:
    HttpTransport& transport_;
    QString feedURL_;
    QString currentVersion_;
};

class FeedUpdateController final : public UpdateController {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kFeedTimeout = std::chrono::seconds(60);
    static constexpr qsizetype kMaxFeedBytes = 64 * 1024;

    FeedUpdateController(HttpTransport& transport, QString feedURL, QString currentVersion,
                         UpdateCheckDelegate& delegate);

    [[nodiscard]] bool canCheckForUpdates() const override { return !checking_; }
    void checkForUpdates() override;

    // What a feed reply means for this version: {title, text} to report.
    static std::pair<QString, QString> verdict(const QByteArray& feed, const QString& current);

private:
    Task<void> check();
    void setChecking(bool checking);

    HttpTransport& transport_;
    QString feedURL_;
    QString currentVersion_;
    UpdateCheckDelegate& delegate_;
    bool checking_ = false;
};

} // namespace vt
