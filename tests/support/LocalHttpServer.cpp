#include "LocalHttpServer.h"

#include <QTcpSocket>

namespace vt::test {

std::optional<QByteArray> LocalHttpServer::Received::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key == name.toLower())
            return value;
    return std::nullopt;
}

LocalHttpServer::LocalHttpServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, &LocalHttpServer::accept);
}

QString LocalHttpServer::baseURL() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort());
}

void LocalHttpServer::setReply(int status, QByteArray body, QByteArray contentType) {
    status_ = status;
    body_ = std::move(body);
    contentType_ = std::move(contentType);
}

void LocalHttpServer::accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        socket->setParent(this);
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype headEnd = buffer->indexOf("\r\n\r\n");
            if (headEnd < 0)
                return;
            Received request;
            const QList<QByteArray> lines = buffer->left(headEnd).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.target = first.value(1);
            qsizetype length = 0;
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon < 0)
                    continue;
                const QByteArray name = lines[i].left(colon).trimmed().toLower();
                const QByteArray value = lines[i].mid(colon + 1).trimmed();
                request.headers.append({name, value});
                if (name == "content-length")
                    length = value.toLongLong();
            }
            if (buffer->size() < headEnd + 4 + length)
                return;
            request.body = buffer->mid(headEnd + 4, length);
            buffer->remove(0, headEnd + 4 + length);
            received.append(request);
            if (mode_ != Mode::Hang)
                serve(socket);
        });
    }
}

void LocalHttpServer::serve(QTcpSocket* socket) {
    if (mode_ == Mode::Raw) {
        socket->write(raw_);
        socket->disconnectFromHost();
        return;
    }
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(status_) + " Status\r\n";
    if (!contentType_.isEmpty())
        reply += "Content-Type: " + contentType_ + "\r\n";
    if (!contentEncoding_.isEmpty())
        reply += "Content-Encoding: " + contentEncoding_ + "\r\n";
    const qsizetype announced = body_.size() + (mode_ == Mode::CutShort ? 100 : 0);
    reply += "Content-Length: " + QByteArray::number(announced) + "\r\n";
    reply += "Connection: close\r\n\r\n" + body_;
    socket->write(reply);
    socket->disconnectFromHost();
}

} // namespace vt::test
