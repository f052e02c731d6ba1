#pragma once

#include "BackendEnv.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace vt::test {

// A second vantoria-server on the fixture's database, JWT secret and auth
// service (so its sign-in codes land in the fixture's mailbox), with limits
// of its own, for tests that must see a limit bite. It
// serves no functions. The binary comes from VANTORIA_SERVER. Stopped
// (SIGTERM) when destroyed.
class ServerBeside {
public:
    ServerBeside(const BackendEnv& env, const QStringList& options);
    ~ServerBeside();
    ServerBeside(const ServerBeside&) = delete;
    ServerBeside& operator=(const ServerBeside&) = delete;

    // Why it did not start, or empty once it serves.
    [[nodiscard]] QString problem() const { return problem_; }
    [[nodiscard]] quint16 port() const { return port_; }
    [[nodiscard]] qint64 pid() const { return process_.processId(); }
    [[nodiscard]] bool running() const { return process_.state() == QProcess::Running; }
    [[nodiscard]] QString mailbox() const { return mailbox_; }

private:
    QTemporaryDir scratch_;
    QProcess process_;
    QString mailbox_;
    quint16 port_ = 0;
    QString problem_;
};

} // namespace vt::test
