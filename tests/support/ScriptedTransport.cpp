#include "ScriptedTransport.h"

#include "EventLoop.h"
#include "LocalHttpServer.h"
#include "backend/SocketHttpTransport.h"

#include <stdexcept>

namespace vt::test {

Task<HttpReply> ScriptedTransport::perform(HttpRequest request) {
    sent.push_back(request);
    Completer<HttpReply> reply;
    if (responder) {
        if (auto answer = responder(request)) {
            reply.resolve(*answer);
            return reply.task();
        }
    }
    pending_.push_back({std::move(request), reply});
    return reply.task();
}

void ScriptedTransport::reply(int status, QByteArray body) {
    if (pending_.empty())
        throw std::logic_error("no request is waiting for a reply");
    auto next = pending_.front();
    pending_.pop_front();
    next.reply.resolve(HttpReply{status, std::move(body)});
}

void ScriptedTransport::failTransfer() {
    if (pending_.empty())
        throw std::logic_error("no request is waiting for a reply");
    auto next = pending_.front();
    pending_.pop_front();
    next.reply.fail(std::make_exception_ptr(TransferFailed()));
}

void ScriptedTransport::replyOverTheWire(QByteArray wire) {
    if (pending_.empty())
        throw std::logic_error("no request is waiting for a reply");
    auto next = pending_.front();
    pending_.pop_front();
    LocalHttpServer server;
    server.setRawReply(std::move(wire));
    HttpRequest request = next.request;
    request.url =
        QUrl(server.baseURL() + request.url.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority));
    SocketHttpTransport transport;
    const Task<HttpReply> carried = transport.perform(std::move(request));
    try {
        next.reply.resolve(runUntilDone(carried));
    } catch (...) {
        next.reply.fail(std::current_exception());
    }
}

QJsonObject ScriptedTransport::lastBody() const {
    const auto& body = sent.back().body;
    return body ? QJsonDocument::fromJson(*body).object() : QJsonObject();
}

} // namespace vt::test
