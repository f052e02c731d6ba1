#pragma once

#include <QDeadlineTimer>
#include <QJsonObject>
#include <QObject>
#include <QPointer>

#include <optional>

class QLocalServer;
class QLocalSocket;

namespace vt::test {

// Inside the app under test: takes one JSON command a line from the journey test,
// retries it until it can be done or its time runs out, and answers one JSON line.
// Commands ("op"): wait, gone, click, type (a label, optionally a window title),
// close (a window title), screen (every visible text) and phone (what the simulated
// phone shows and holds).
class DriverServer : public QObject {
    Q_OBJECT

public:
    explicit DriverServer(const QString& socketPath);

private:
    void accept();
    void readCommand();
    void attempt();
    void answer(QJsonObject reply);

    QLocalServer* server_;
    QPointer<QLocalSocket> client_;
    QJsonObject command_;
    QDeadlineTimer deadline_;
    bool busy_ = false;
};

// One try of a command: the reply, or none to try again shortly.
[[nodiscard]] std::optional<QJsonObject> tryCommand(const QJsonObject& command);

} // namespace vt::test
