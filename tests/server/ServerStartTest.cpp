// Starting vantoria-server beside the fixture's: a busy port is never
// shared, SIGTERM ends it cleanly, and a secret others can read is refused.
#include "BackendFixture.h"

#include <QDir>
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

    QStringList serveArguments(int port, const QString& secretFile) const {
        QDir(scratch.path()).mkpath("mailbox");
        return {"serve",
                "--port",
                QString::number(port),
                "--port-file",
                scratch.filePath("port"),
                "--pg-host",
                backend->env.value("PGHOST"),
                "--mailbox",
                scratch.filePath("mailbox"),
                "--jwt-secret-file",
                secretFile};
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
