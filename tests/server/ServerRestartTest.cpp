// The server ends (a crash, a kill): the backend serves again at once on the
// same port, and the port is never free meanwhile for another program to
// take and receive what our clients send there. Kills the fixture's server:
// nothing may run beside it.
#include "BackendFixture.h"
#include "VaultSteps.h"
#include "WorkerProcess.h"

#include <QElapsedTimer>
#include <QUrl>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace vt::test;

namespace {
// Whether another program could bind the port now, as a squatter would.
bool portFree(quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
                       ::listen(fd, 1) == 0;
    ::close(fd);
    return bound;
}
} // namespace

class ServerRestartTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<BackendFixture> backend;

private slots:
    void initTestCase() {
        backend = std::make_unique<BackendFixture>();
        if (!backend->problem().isEmpty()) {
            QFAIL(qPrintable(backend->problem()));
        }
    }

    void killedServerServesAgainOnItsPort() {
        const auto user = backend->accounts.signIn("restart");
        QVERIFY(user.signedIn());
        const auto port = static_cast<quint16>(QUrl(backend->env.baseUrl()).port());
        const auto recorded = WorkerProcess::supervisor(backend->env.backendDir(), "server");
        QVERIFY(recorded > 0);
        // The server itself: the keeper's child, or (without a keeper) the recorded process.
        const auto server =
            WorkerProcess::childOf(recorded) > 0 ? WorkerProcess::childOf(recorded) : recorded;
        QVERIFY(::kill(static_cast<pid_t>(server), SIGKILL) == 0);
        QTRY_VERIFY_WITH_TIMEOUT(::kill(static_cast<pid_t>(server), 0) != 0 ||
                                     !QFile::exists(QString("/proc/%1/cmdline").arg(server)) ||
                                     QFile(QString("/proc/%1/cmdline").arg(server)).size() == 0,
                                 5000);
        const bool taken = portFree(port);
        QElapsedTimer clock;
        clock.start();
        ApiReply reply;
        while (clock.elapsed() < 15000) {
            reply = backend->api.send("GET", vault::latestPath(), {}, user.accessToken);
            if (reply.status == 200) {
                break;
            }
            QTest::qWait(100);
        }
        qInfo("figure: after the server was killed, the port could be taken: %s; served "
              "again after %lld ms",
              taken ? "yes" : "no", static_cast<long long>(clock.elapsed()));
        QVERIFY2(!taken, "another program could take the server's port");
        QCOMPARE(reply.status, 200);
        QVERIFY(WorkerProcess::childOf(recorded) != server);
    }
};

QTEST_GUILESS_MAIN(ServerRestartTest)
#include "ServerRestartTest.moc"
