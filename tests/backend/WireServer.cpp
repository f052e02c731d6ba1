#include "WireServer.h"

#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTimer>

namespace vt::test {

WireServer::WireServer(Script script, const TestCa* tls)
    : script_(std::move(script)), tls_(tls != nullptr) {
    if (tls) {
        auto server = std::make_unique<QSslServer>();
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(tls->server);
        configuration.setPrivateKey(tls->serverKey);
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        server->setSslConfiguration(configuration);
        server_ = std::move(server);
    } else {
        server_ = std::make_unique<QTcpServer>();
    }
    server_->listen(QHostAddress::LocalHost, 0);
    connect(server_.get(), &QTcpServer::pendingConnectionAvailable, this, &WireServer::accept);
}

WireServer::~WireServer() = default;

QString WireServer::baseURL() const {
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(tls_ ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(server_->serverPort());
}

void WireServer::accept() {
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        socket->setParent(this);
        // An early answer leaves the body unread, in the kernel's buffers.
        if (script_.early)
            socket->setReadBufferSize(1024);
        auto buffer = std::make_shared<QByteArray>();
        auto answered = std::make_shared<bool>(false);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer, answered] {
            if (*answered)
                return;
            buffer->append(socket->readAll());
            const qsizetype headEnd = buffer->indexOf("\r\n\r\n");
            if (headEnd < 0)
                return;
            qsizetype length = 0;
            const QList<QByteArray> lines = buffer->left(headEnd).split('\n');
            for (const QByteArray& line : lines)
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            if (!script_.early && buffer->size() < headEnd + 4 + length)
                return;
            *answered = true;
            requestLines.append(lines.value(0).trimmed());
            answer(socket);
        });
    }
}

void WireServer::answer(QTcpSocket* socket) {
    if (script_.drip.count() <= 0) {
        socket->write(script_.reply);
        end(socket);
        return;
    }
    auto* timer = new QTimer(socket);
    auto sent = std::make_shared<qsizetype>(0);
    connect(timer, &QTimer::timeout, socket, [this, socket, timer, sent] {
        if (*sent >= script_.reply.size()) {
            timer->stop();
            end(socket);
            return;
        }
        socket->write(script_.reply.mid((*sent)++, 1));
    });
    timer->start(script_.drip);
}

void WireServer::end(QTcpSocket* socket) {
    if (script_.ending == Ending::Close) {
        socket->disconnectFromHost();
        return;
    }
    socket->flush();
    socket->abort();
}

} // namespace vt::test
