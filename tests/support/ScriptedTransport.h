#pragma once

#include "backend/HttpTransport.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace vt::test {

// Records every request and answers it either from `responder` at once or, when the
// responder declines (or is unset), later by hand through reply()/failTransfer().
class ScriptedTransport final : public HttpTransport {
public:
    using Responder = std::function<std::optional<HttpReply>(const HttpRequest&)>;

    Task<HttpReply> perform(HttpRequest request) override;

    // Answers the oldest request still waiting.
    void reply(int status, QByteArray body = {});
    void replyJson(int status, const QJsonObject& body) {
        reply(status, QJsonDocument(body).toJson(QJsonDocument::Compact));
    }
    void failTransfer();
    // Answers the oldest request with what the production transport reads when a server
    // sends exactly `wire` (status line, headers, body) and closes the connection.
    void replyOverTheWire(QByteArray wire);

    [[nodiscard]] std::size_t waiting() const { return pending_.size(); }
    [[nodiscard]] const HttpRequest& lastSent() const { return sent.back(); }
    [[nodiscard]] QJsonObject lastBody() const;

    std::vector<HttpRequest> sent;
    Responder responder;

private:
    struct Pending {
        HttpRequest request;
        Completer<HttpReply> reply;
    };
    std::deque<Pending> pending_;
};

} // namespace vt::test
