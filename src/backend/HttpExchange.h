#pragma once

#include "HttpReplyReader.h"
#include "HttpTransport.h"

#include <QObject>
#include <QTimer>

class QSslSocket;

namespace vt {

// One request and its reply on a connection of its own, closed after the reply.
// Finishes `done` exactly once, then deletes itself.
class HttpExchange final : public QObject {
public:
    HttpExchange(HttpRequest request, Completer<HttpReply> done, qint64 maxReplyBytes,
                 QObject* parent);

private:
    void send();
    void read();
    void closed();
    void finish();
    void fail();
    void end();

    HttpRequest request_;
    Completer<HttpReply> done_;
    qint64 maxReplyBytes_;
    HttpReplyReader reader_;
    QSslSocket* socket_;
    QTimer idle_;
};

// The bytes of a request line and headers for `request`, or none when a header would
// break the framing (a line break in a name or value).
[[nodiscard]] std::optional<QByteArray> requestHead(const HttpRequest& request);

} // namespace vt
