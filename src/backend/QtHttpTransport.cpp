#include "QtHttpTransport.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace vt {

Task<HttpReply> QtHttpTransport::perform(HttpRequest request) {
    QNetworkRequest out(request.url);
    out.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork);
    out.setTransferTimeout(static_cast<int>(request.timeout.count()));
    for (const auto& [name, value] : request.headers)
        out.setRawHeader(name, value);

    QNetworkReply* reply = request.body
                               ? network_.sendCustomRequest(out, request.method, *request.body)
                               : network_.sendCustomRequest(out, request.method);

    Completer<HttpReply> done;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply](qint64 received, qint64) {
                         if (received > kMaxReplyBytes)
                             reply->abort();
                     });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done]() mutable {
        reply->deleteLater();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // Codes 1-199 are the connection's and the proxy's: the transfer broke, even when
        // a status line had arrived before.
        const int error = reply->error();
        // Less than the announced length also means a broken transfer: with an error status
        // Qt may report that status's error instead of the closed connection. Only a plain
        // body is counted (Qt drops the length of a compressed one, which it inflates).
        bool announced = false;
        const qint64 length = reply->rawHeader("Content-Length").toLongLong(&announced);
        const bool plain = !reply->hasRawHeader("Content-Encoding");
        const bool broken = (error >= 1 && error <= 199) ||
                            (announced && plain && reply->bytesAvailable() < length);
        // The progress check can come too late to abort a reply that arrived at once.
        const bool oversized = reply->bytesAvailable() > kMaxReplyBytes;
        if (!status.isValid() || broken || oversized) {
            done.fail(std::make_exception_ptr(TransferFailed()));
            return;
        }
        done.resolve(HttpReply{status.toInt(), reply->readAll()});
    });
    co_return co_await done.task();
}

} // namespace vt
