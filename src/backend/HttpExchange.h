#pragma once

#include "HttpReplyReader.h"
#include "HttpTransport.h"

#include <QObject>
#include <QTimer>

class QSslSocket;

namespace vt {

// One request and its reply on a connection of its own, closed after the reply.
// Finishes `done` exactly once, then deletes itself. The transfer fails after the
// request's silence limit without a byte either way, and at its deadline in any case.
class HttpExchange final : public QObject {
public:
    HttpExchange(HttpRequest request, Completer<HttpReply> done, qint64 maxReplyBytes,
                 QObject* parent);

private:
    void send();
    void read();
    void closed();
    void broken();
    void finish();
    void fail(TransferFailed::Cause cause = TransferFailed::Cause::Network);
    void end();

    HttpRequest request_;
    Completer<HttpReply> done_;
    qint64 maxReplyBytes_;
    HttpReplyReader reader_;
    QSslSocket* socket_;
    QTimer idle_;
    QTimer deadline_;
    // The server ended TLS with its close notice: the connection's end is its own.
    bool closeNotice_ = false;
};

// The bytes of a request line and headers for `request`, or none when a header would
// break the framing (a line break in a name or value).
[[nodiscard]] std::optional<QByteArray> requestHead(const HttpRequest& request);

} // namespace vt
