/*
 * Checks a JSON feed over HTTP for a newer version and reports the outcome as a title and a
 * message. The framework makes a controller only when the feed URL parses as a web address. The
 * controller's checkForUpdates first asks the delegate, then starts the check coroutine, which
 * fetches the feed, passes the body to verdict and emits reported. checking_ blocks overlapping
 * checks, and each change to it is published through canCheckForUpdatesChanged.
 */
#include "FeedUpdateFramework.h"

#include "backend/WebAddress.h"
#include "core/Spawn.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

namespace vt {

namespace {
const QString kUpToDateTitle = QStringLiteral("You're up to date!");
const QString kErrorTitle = QStringLiteral("Update Error");

QString upToDate(const QString& current) {
    return QStringLiteral("Vantoria %1 is currently the newest version available.").arg(current);
}

QString retrievalError() {
    return QStringLiteral(
        "An error occurred in retrieving update information. Please try again later.");
}
} // namespace

FeedUpdateFramework::FeedUpdateFramework(HttpTransport& transport, QString feedURL,
                                         QString currentVersion)
    : transport_(transport), feedURL_(std::move(feedURL)),
      currentVersion_(std::move(currentVersion)) {}

std::unique_ptr<UpdateController>
FeedUpdateFramework::startController(UpdateCheckDelegate& delegate) {
    // Without a feed nothing can be checked: no controller, no "Check for Updates…".
    if (!webAddress(feedURL_))
        return nullptr;
    return std::make_unique<FeedUpdateController>(transport_, feedURL_, currentVersion_, delegate);
}

FeedUpdateController::FeedUpdateController(HttpTransport& transport, QString feedURL,
                                           QString currentVersion, UpdateCheckDelegate& delegate)
    : transport_(transport), feedURL_(std::move(feedURL)),
      currentVersion_(std::move(currentVersion)), delegate_(delegate) {}

void FeedUpdateController::checkForUpdates() {
    // While a check is running, further calls do nothing.
    if (checking_)
        return;
    // A refusal from the delegate is reported with its description, and no request is made.
    if (const auto refusal = delegate_.mayPerformUpdateCheck()) {
        emit reported(kErrorTitle, refusal->description);
        return;
    }
    // check() is handed to spawn with a label, and its outcome comes back through reported() and
    // is not returned here.
    spawn(check(), "update check");
}

Task<void> FeedUpdateController::check() {
    const auto url = webAddress(feedURL_);
    if (!url) {
        // Not reached through the framework, which makes no controller without a feed.
        emit reported(kErrorTitle, retrievalError());
        co_return;
    }
    // If the controller is destroyed while the request is awaited, self becomes null and the
    // coroutine ends without touching members.
    const QPointer<FeedUpdateController> self(this);
    setChecking(true);
    // Starts as the retrieval error, so a failed transfer or a status outside 2xx ends with this
    // outcome.
    std::pair<QString, QString> outcome{kErrorTitle, retrievalError()};
    try {
        HttpRequest request;
        request.method = "GET";
        request.url = *url;
        request.headers.emplaceBack("Accept", "application/json");
        request.timeout = kFeedTimeout;
        const HttpReply reply = co_await transport_.perform(std::move(request));
        // Only 2xx replies are read, so a 404 keeps the error outcome.
        if (reply.status >= 200 && reply.status <= 299)
            outcome = verdict(reply.body, currentVersion_);
    } catch (const TransferFailed&) {
    }
    if (!self)
        co_return;
    setChecking(false);
    emit reported(outcome.first, outcome.second);
}

std::pair<QString, QString> FeedUpdateController::verdict(const QByteArray& feed,
                                                          const QString& current) {
    // A body larger than kMaxFeedBytes is refused before it is parsed.
    if (feed.size() > kMaxFeedBytes)
        return {kErrorTitle, retrievalError()};
    // JSON that cannot be parsed, or whose top level is not an object, gives an empty object, so
    // "version" is undefined and the test below fails.
    const QJsonObject object = QJsonDocument::fromJson(feed).object();
    const QJsonValue version = object.value(QLatin1String("version"));
    const QVersionNumber latest = QVersionNumber::fromString(version.toString());
    // The version must be a JSON string that parses as a version number.
    if (!version.isString() || latest.isNull())
        return {kErrorTitle, retrievalError()};
    // A version equal to or older than the current one counts as up to date. A feed of 1.3 against
    // a current 1.2.5 reports the new version.
    if (latest <= QVersionNumber::fromString(current))
        return {kUpToDateTitle, upToDate(current)};
    return {QStringLiteral("A new version of Vantoria is available!"),
            QStringLiteral("Vantoria %1 is now available—you have %2.")
                .arg(latest.toString(), current)};
}

void FeedUpdateController::setChecking(bool checking) {
    if (checking_ == checking)
        return;
    checking_ = checking;
    // The signal carries the inverse, so it is true once no check is running.
    emit canCheckForUpdatesChanged(!checking);
}

} // namespace vt
