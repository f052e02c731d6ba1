// The database closed every connection of a running server (as a restart
// does): the next requests are served on new connections, not refused.
#include "BackendFixture.h"
#include "ServerBeside.h"
#include "VaultSteps.h"

#include <QtTest>

#include <memory>

using namespace vt::test;

class DatabaseRestartTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<BackendFixture> backend;

    // Ends the database sessions of servers that connected since `since`
    // (the server beside; the fixture's connected before), and waits until
    // they are gone and their sockets closed.
    bool closeConnectionsSince(const QString& since) const {
        const auto ended = backend->db.exec(
            "select count(pg_terminate_backend(pid)) from pg_stat_activity "
            "where application_name = 'vantoria-server' and backend_start >= $1::timestamptz",
            {since});
        if (!ended.ok || ended.rows.value(0).value(0).toInt() == 0) {
            return false;
        }
        const bool gone = QTest::qWaitFor(
            [&] {
                const auto left = backend->db.exec(
                    "select count(*) from pg_stat_activity where application_name = "
                    "'vantoria-server' and backend_start >= $1::timestamptz",
                    {since});
                return left.ok && left.rows.value(0).value(0) == "0";
            },
            5000);
        // A session leaves the activity list a moment before its socket closes.
        QTest::qWait(500);
        return gone;
    }

private slots:
    void initTestCase() {
        backend = std::make_unique<BackendFixture>();
        if (!backend->problem().isEmpty()) {
            QFAIL(qPrintable(backend->problem()));
        }
    }

    void cleanupTestCase() {
        if (backend) {
            backend->accounts.releaseRecoveryAccounts();
        }
    }

    void requestsAfterTheDatabaseRestartedAreServed_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("session check") << QByteArray("user");
        QTest::newRow("renewal") << QByteArray("renewal");
        QTest::newRow("read") << QByteArray("read");
        QTest::newRow("lock") << QByteArray("lock");
    }
    void requestsAfterTheDatabaseRestartedAreServed() {
        QFETCH(QByteArray, request);
        const auto user = backend->accounts.signIn("restart");
        QVERIFY(user.signedIn());
        const auto id = vault::create(backend->api, user, "1357");
        QVERIFY(!id.isEmpty());
        const auto since = backend->db.exec("select now()::text");
        QVERIFY(since.ok);

        const ServerBeside beside(backend->env, {});
        QVERIFY2(beside.problem().isEmpty(), qPrintable(beside.problem()));
        const ApiClient api(backend->env, beside.port());
        // Work the server does by itself at start is over by then.
        QTest::qWait(1000);
        QVERIFY(closeConnectionsSince(since.rows.value(0).value(0)));

        ApiReply reply;
        if (request == "user") {
            reply = api.send("GET", "/auth/v1/user", {}, user.accessToken);
        } else if (request == "renewal") {
            reply = api.send("POST", "/auth/v1/token?grant_type=refresh_token",
                             QJsonObject{{"refresh_token", user.refreshToken}});
        } else if (request == "read") {
            reply = api.send("GET", vault::latestPath(), {}, user.accessToken);
        } else {
            reply = api.send("PATCH", vault::lockPath(id), vault::lockBody(), user.accessToken,
                             "return=representation");
        }
        qInfo("figure: %s after the database closed the connections: status %d",
              request.constData(), reply.status);
        QCOMPARE(reply.status, 200);
    }
};

QTEST_GUILESS_MAIN(DatabaseRestartTest)
#include "DatabaseRestartTest.moc"
