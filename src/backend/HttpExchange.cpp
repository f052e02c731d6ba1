#include "HttpExchange.h"

#include "ContentDecoding.h"
#include "ProxyChoice.h"

#include <QSslSocket>

namespace vt {

namespace {
// Headers this layer writes itself; a caller's copy would contradict the framing.
bool framingHeader(const QByteArray& name) {
    for (const char* own :
         {"host", "content-length", "transfer-encoding", "connection", "accept-encoding"})
        if (name.compare(own, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool breaksLine(const QByteArray& text) {
    return text.contains('\r') || text.contains('\n') || text.contains('\0');
}

bool secure(const QUrl& url) {
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}
} // namespace

std::optional<QByteArray> requestHead(const HttpRequest& request) {
    const QUrl& url = request.url;
    QByteArray target =
        url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    // An address without a path ("http://host?x=1") asks for the root.
    if (!target.startsWith('/'))
        target.prepend('/');
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url.port() != -1 && url.port() != (secure(url) ? 443 : 80))
        host += ':' + QByteArray::number(url.port());
    if (breaksLine(request.method) || breaksLine(target) || request.method.contains(' '))
        return std::nullopt;

    QByteArray head = request.method + ' ' + target + " HTTP/1.1\r\nHost: " + host +
                      "\r\nConnection: close\r\nAccept-Encoding: identity\r\n";
    for (const auto& [name, value] : request.headers) {
        if (name.isEmpty() || breaksLine(name) || name.contains(':') || breaksLine(value))
            return std::nullopt;
        if (!framingHeader(name))
            head += name + ": " + value + "\r\n";
    }
    if (request.body || request.method == "POST" || request.method == "PATCH" ||
        request.method == "PUT")
        head += "Content-Length: " + QByteArray::number(request.body ? request.body->size() : 0) +
                "\r\n";
    return head + "\r\n";
}

HttpExchange::HttpExchange(HttpRequest request, Completer<HttpReply> done, qint64 maxReplyBytes,
                           QObject* parent)
    : QObject(parent), request_(std::move(request)), done_(std::move(done)),
      maxReplyBytes_(maxReplyBytes), reader_(maxReplyBytes, request_.method == "HEAD"),
      socket_(new QSslSocket(this)) {
    // No reply data for this long, or no connection: the transfer failed.
    idle_.setSingleShot(true);
    connect(&idle_, &QTimer::timeout, this, [this] { fail(); });
    if (request_.timeout.count() > 0)
        idle_.start(request_.timeout);
    // Nor may a server that keeps sending a byte now and then hold the exchange open.
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] { fail(); });
    if (request_.deadline.count() > 0)
        deadline_.start(request_.deadline);

    connect(socket_, &QSslSocket::readyRead, this, &HttpExchange::read);
    connect(socket_, &QSslSocket::bytesWritten, this, [this] {
        if (idle_.isActive())
            idle_.start();
    });
    connect(socket_, &QSslSocket::alertReceived, this,
            [this](QSsl::AlertLevel, QSsl::AlertType type, const QString&) {
                if (type == QSsl::AlertType::CloseNotify)
                    closeNotice_ = true;
            });
    connect(socket_, &QSslSocket::disconnected, this, &HttpExchange::closed);
    connect(socket_, &QSslSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError)
            closed();
        else if (error == QAbstractSocket::ProxyAuthenticationRequiredError)
            fail(TransferFailed::Cause::ProxyAuthentication);
        else
            broken();
    });

    const QUrl& url = request_.url;
    const QString host = url.host();
    // The proxy chosen for this address, or a direct connection, never Qt's own choice
    // for a bare TCP connection (which ignores https_proxy and a PAC file's answer).
    socket_->setProxy(proxyFor(url));
    if (secure(url)) {
        connect(socket_, &QSslSocket::encrypted, this, &HttpExchange::send);
        socket_->connectToHostEncrypted(host, quint16(url.port(443)));
    } else if (url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0) {
        connect(socket_, &QSslSocket::connected, this, &HttpExchange::send);
        socket_->connectToHost(host, quint16(url.port(80)));
    } else {
        QMetaObject::invokeMethod(
            this, [this] { fail(); }, Qt::QueuedConnection);
    }
}

void HttpExchange::send() {
    const std::optional<QByteArray> head = requestHead(request_);
    if (!head) {
        fail();
        return;
    }
    socket_->write(*head);
    if (request_.body)
        socket_->write(*request_.body);
}

void HttpExchange::read() {
    if (done_.isDone())
        return;
    if (idle_.isActive())
        idle_.start();
    if (reader_.feed(socket_->readAll()) != HttpReplyReader::State::Reading)
        finish();
}

void HttpExchange::closed() {
    if (done_.isDone())
        return;
    // What arrived before the close is read first: it may complete the reply. Over TLS a
    // close without the close notice may be a cut, so it cannot end a body by itself.
    reader_.feed(socket_->readAll());
    reader_.closed(!secure(request_.url) || closeNotice_);
    finish();
}

void HttpExchange::broken() {
    if (done_.isDone())
        return;
    // A server may answer before it has read the whole request (a 413, say) and then
    // drop the connection: a reply that arrived whole before that still counts.
    if (reader_.feed(socket_->readAll()) == HttpReplyReader::State::Whole)
        finish();
    else
        fail();
}

void HttpExchange::finish() {
    if (reader_.state() != HttpReplyReader::State::Whole) {
        fail();
        return;
    }
    std::optional<QByteArray> body =
        decodeContent(reader_.body(), reader_.header("Content-Encoding"), maxReplyBytes_);
    if (!body) {
        fail();
        return;
    }
    done_.resolve(HttpReply{reader_.status(), std::move(*body)});
    end();
}

void HttpExchange::fail(TransferFailed::Cause cause) {
    if (!done_.isDone())
        done_.fail(std::make_exception_ptr(TransferFailed(cause)));
    end();
}

void HttpExchange::end() {
    idle_.stop();
    deadline_.stop();
    socket_->disconnect(this);
    socket_->abort();
    deleteLater();
}

} // namespace vt
