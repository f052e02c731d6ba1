#include "DriverServer.h"

#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

namespace vt::test {

DriverServer::DriverServer(const QString& socketPath) : server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socketPath))
        qFatal("journey driver: cannot listen on %s", qPrintable(socketPath));
    connect(server_, &QLocalServer::newConnection, this, &DriverServer::accept);
}

void DriverServer::accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        client_ = socket;
        connect(socket, &QLocalSocket::readyRead, this, &DriverServer::readCommand);
    }
}

void DriverServer::readCommand() {
    if (busy_ || !client_ || !client_->canReadLine())
        return;
    command_ = QJsonDocument::fromJson(client_->readLine()).object();
    deadline_ = QDeadlineTimer(command_.value(QStringLiteral("timeout")).toInt(10000));
    busy_ = true;
    attempt();
}

void DriverServer::attempt() {
    if (auto reply = tryCommand(command_)) {
        answer(*reply);
        return;
    }
    if (deadline_.hasExpired()) {
        answer({{QStringLiteral("ok"), false},
                {QStringLiteral("error"), QStringLiteral("timed out")}});
        return;
    }
    QTimer::singleShot(50, this, &DriverServer::attempt);
}

void DriverServer::answer(QJsonObject reply) {
    busy_ = false;
    if (client_) {
        client_->write(QJsonDocument(reply).toJson(QJsonDocument::Compact) + '\n');
        client_->flush();
    }
    QTimer::singleShot(0, this, &DriverServer::readCommand);
}

} // namespace vt::test
