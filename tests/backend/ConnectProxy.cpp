#include "ConnectProxy.h"

#include <QTcpSocket>

namespace vt::test {

ConnectProxy::ConnectProxy(bool demandCredentials)
    : demandCredentials_(demandCredentials), server_(std::make_unique<QTcpServer>()) {
    server_->listen(QHostAddress::LocalHost, 0);
    connect(server_.get(), &QTcpServer::newConnection, this, &ConnectProxy::accept);
}

ConnectProxy::~ConnectProxy() = default;

QString ConnectProxy::address() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(server_->serverPort());
}

void ConnectProxy::accept() {
    while (QTcpSocket* client = server_->nextPendingConnection()) {
        client->setParent(this);
        connect(client, &QTcpSocket::readyRead, this, [this, client] { readHead(client); });
    }
}

void ConnectProxy::readHead(QTcpSocket* client) {
    if (!client->property("head").isNull())
        return;
    const QByteArray received = client->peek(client->bytesAvailable());
    const qsizetype end = received.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    const QByteArray head = client->read(end + 4);
    client->setProperty("head", head);
    const QByteArray line = head.left(head.indexOf("\r\n"));
    requestLines.append(line);
    const QList<QByteArray> parts = line.split(' ');
    const QByteArray authority = parts.value(1);
    const quint16 port = quint16(authority.mid(authority.lastIndexOf(':') + 1).toUInt());
    if (demandCredentials_ || parts.value(0) != "CONNECT" || port == 0) {
        client->write(demandCredentials_
                          ? "HTTP/1.1 407 Proxy Authentication Required\r\n"
                            "Proxy-Authenticate: Basic realm=\"proxy\"\r\nContent-Length: 0\r\n\r\n"
                          : "HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\n\r\n");
        client->disconnectFromHost();
        return;
    }
    disconnect(client, &QTcpSocket::readyRead, this, nullptr);
    tunnel(client, port, client->readAll());
}

void ConnectProxy::tunnel(QTcpSocket* client, quint16 port, const QByteArray& early) {
    auto* upstream = new QTcpSocket(client);
    connect(upstream, &QTcpSocket::connected, client, [client, upstream, early] {
        client->write("HTTP/1.1 200 Connection established\r\n\r\n");
        if (!early.isEmpty())
            upstream->write(early);
        upstream->write(client->readAll());
    });
    connect(client, &QTcpSocket::readyRead, upstream, [client, upstream] {
        if (upstream->state() == QAbstractSocket::ConnectedState)
            upstream->write(client->readAll());
    });
    connect(upstream, &QTcpSocket::readyRead, client,
            [client, upstream] { client->write(upstream->readAll()); });
    connect(upstream, &QTcpSocket::disconnected, client,
            [client] { client->disconnectFromHost(); });
    connect(client, &QTcpSocket::disconnected, upstream,
            [upstream] { upstream->disconnectFromHost(); });
    upstream->connectToHost(QHostAddress::LocalHost, port);
}

} // namespace vt::test
