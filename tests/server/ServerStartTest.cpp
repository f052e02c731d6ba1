// Starting vantoria-server beside the fixture's: a busy port is never
// shared, SIGTERM ends it cleanly, and a secret others can read is refused.
#include "BackendFixture.h"

#include <httplib.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>

using namespace vt::test;

class ServerStartTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<BackendFixture> backend;
    QTemporaryDir scratch;

    // Starts a server beside the fixture's on a free port; its port, or 0.
    int startBeside(QProcess& server, const QStringList& extra) const {
        QFile::remove(scratch.filePath("port"));
        server.start(serverBinary(),
                     serveArguments(0, backend->env.value("JWT_SECRET_FILE")) + extra);
        QFile portFile(scratch.filePath("port"));
        if (!server.waitForStarted() ||
            !QTest::qWaitFor([&] { return portFile.size() > 0; }, 10000) ||
            !portFile.open(QIODevice::ReadOnly)) {
            return 0;
        }
        return portFile.readAll().trimmed().toInt();
    }

    QStringList serveArguments(int port, const QString& secretFile) const {
        return {"serve", "--port", QString::number(port), "--port-file", scratch.filePath("port"),
                "--pg-host", backend->env.value("PGHOST"),
                // The fixture's mailbox: sign-in codes this server sends land where
                // the tests read them.
                "--mailbox", backend->env.mailbox(), "--jwt-secret-file", secretFile};
    }
    static QString serverBinary() { return qEnvironmentVariable("VANTORIA_SERVER"); }

private slots:
    void initTestCase() {
        backend = std::make_unique<BackendFixture>();
        if (!backend->problem().isEmpty()) {
            QFAIL(qPrintable(backend->problem()));
        }
        QVERIFY2(QFile::exists(serverBinary()), "set VANTORIA_SERVER to the server binary");
        QVERIFY(scratch.isValid());
    }

    void busyPortIsNotShared() {
        const int busy = QUrl(backend->env.baseUrl()).port();
        QProcess server;
        server.start(serverBinary(), serveArguments(busy, backend->env.value("JWT_SECRET_FILE")));
        QVERIFY(server.waitForStarted());
        QFile portFile(scratch.filePath("port"));
        QTRY_VERIFY_WITH_TIMEOUT(portFile.exists() && portFile.size() > 0, 10000);
        QVERIFY(portFile.open(QIODevice::ReadOnly));
        const int chosen = portFile.readAll().trimmed().toInt();
        QVERIFY(chosen > 0);
        QVERIFY(chosen != busy);

        server.terminate();
        QVERIFY(server.waitForFinished(10000));
        QCOMPARE(server.exitStatus(), QProcess::NormalExit);
        QCOMPARE(server.exitCode(), 0);
    }

    void busyPortFailsWhenAskedTo() {
        const int busy = QUrl(backend->env.baseUrl()).port();
        QProcess server;
        server.start(serverBinary(), serveArguments(busy, backend->env.value("JWT_SECRET_FILE")) +
                                         QStringList{"--on-port-taken", "fail"});
        QVERIFY(server.waitForFinished(10000));
        QCOMPARE(server.exitCode(), 3);
        QVERIFY(server.readAllStandardError().contains("is taken"));
    }

    void signInMailsPerAddress() {
        QProcess server;
        const int port = startBeside(server, {"--sign-in-mails", "2"});
        QVERIFY(port > 0);
        httplib::Client client("127.0.0.1", port);
        const auto key = backend->api.anonKey().toStdString();
        const httplib::Headers anon = {{"apikey", key}, {"Authorization", "Bearer " + key}};
        for (int i = 0; i < 3; ++i) {
            const auto email = TestAccounts::uniqueEmail("limit").toStdString();
            const auto reply = client.Post("/auth/v1/otp", anon, R"({"email":")" + email + R"("})",
                                           "application/json");
            QVERIFY(reply);
            QCOMPARE(reply->status, i < 2 ? 200 : 429);
            if (i == 2) {
                QVERIFY(reply->body.find("over_request_rate_limit") != std::string::npos);
                QVERIFY(reply->has_header("Retry-After"));
            }
        }

        server.terminate();
        QVERIFY(server.waitForFinished(10000));
        QCOMPARE(server.exitCode(), 0);
    }

    void secretReadableByOthersIsRefused() {
        const auto secret = QByteArray("a-secret-long-enough-to-be-accepted-0123456789");
        QFile file(scratch.filePath("open-secret"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(secret);
        file.close();
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                    QFile::ReadOther));

        QProcess server;
        server.start(serverBinary(), serveArguments(0, file.fileName()));
        QVERIFY(server.waitForFinished(10000));
        QVERIFY(server.exitCode() != 0);
        const auto said = server.readAllStandardError() + server.readAllStandardOutput();
        QVERIFY(said.contains("chmod 600"));
        QVERIFY(!said.contains(secret));
    }
};

QTEST_GUILESS_MAIN(ServerStartTest)
#include "ServerStartTest.moc"
