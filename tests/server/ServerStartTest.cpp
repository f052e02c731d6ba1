// Starting vantoria-server beside the fixture's: a busy port is never
// shared, SIGTERM ends it cleanly, a secret others can read is refused, and
// auth requests reach the auth service as the platform's gateway hands them on.
#include "BackendFixture.h"

#include <httplib.h>

#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace vt::test;

// Each slot starts its own server process from VANTORIA_SERVER beside the fixture's backend, on
// the same database host and secret file; every one writes its port to the same scratch file, so
// the slots must not overlap.
class ServerStartTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<BackendFixture> backend;
    // Holds the shared "port" file and the deliberately readable secret; it lives as long as the
    // test object, so every slot sees the same directory.
    QTemporaryDir scratch;

    // Starts a server beside the fixture's on a free port; its port, or 0.
    int startBeside(QProcess& server, const QStringList& extra) const {
        // A port left by an earlier server is removed first, so the size check below can only be
        // satisfied by this server's own write.
        QFile::remove(scratch.filePath("port"));
        // Port 0 lets the server choose one; `extra` comes after the defaults, so a repeated
        // option such as --auth-port reaches the server as the later one.
        server.start(serverBinary(),
                     serveArguments(0, backend->env.value("JWT_SECRET_FILE")) + extra);
        QFile portFile(scratch.filePath("port"));
        // Any of three failures gives 0: the process never started, no port appeared within 10 s,
        // or the file could not be opened; callers check for a port above 0.
        if (!server.waitForStarted() ||
            !QTest::qWaitFor([&] { return portFile.size() > 0; }, 10000) ||
            !portFile.open(QIODevice::ReadOnly)) {
            return 0;
        }
        // Trimmed so a trailing newline does not spoil the number; text that is not a number also
        // gives 0, the same as failure.
        return portFile.readAll().trimmed().toInt();
    }

    // Database host and auth port come from the fixture's environment, so a second server talks to
    // the same backend; the port file is always the scratch one.
    QStringList serveArguments(int port, const QString& secretFile) const {
        return {"serve",
                "--port",
                QString::number(port),
                "--port-file",
                scratch.filePath("port"),
                "--pg-host",
                backend->env.value("PGHOST"),
                "--auth-port",
                backend->env.authPort(),
                "--jwt-secret-file",
                secretFile};
    }
    // Empty when the variable is unset; initTestCase refuses to go on unless the file exists.
    static QString serverBinary() { return qEnvironmentVariable("VANTORIA_SERVER"); }

private slots:
    // A fixture problem fails the whole case here, before any slot starts a server.
    void initTestCase() {
        backend = std::make_unique<BackendFixture>();
        if (!backend->problem().isEmpty()) {
            QFAIL(qPrintable(backend->problem()));
        }
        QVERIFY2(QFile::exists(serverBinary()), "set VANTORIA_SERVER to the server binary");
        QVERIFY(scratch.isValid());
    }

    // Asks for the port the fixture's server already holds; the server must start anyway on
    // another port and report that one, never share the busy one.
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

        // terminate sends SIGTERM; a clean end is a normal exit with code 0.
        server.terminate();
        QVERIFY(server.waitForFinished(10000));
        QCOMPARE(server.exitStatus(), QProcess::NormalExit);
        QCOMPARE(server.exitCode(), 0);
    }

    // With "--on-port-taken fail" the same busy port must end the process instead: exit code 3 and
    // "is taken" on stderr, with no port chosen.
    void busyPortFailsWhenAskedTo() {
        const int busy = QUrl(backend->env.baseUrl()).port();
        QProcess server;
        server.start(serverBinary(), serveArguments(busy, backend->env.value("JWT_SECRET_FILE")) +
                                         QStringList{"--on-port-taken", "fail"});
        QVERIFY(server.waitForFinished(10000));
        QCOMPARE(server.exitCode(), 3);
        QVERIFY(server.readAllStandardError().contains("is taken"));
    }

    // /auth/v1 is passed to the auth service as the platform's gateway passes it:
    // the project's key checked (not on verify), the prefix gone, the caller's
    // address in X-Forwarded-For (every loopback address as 127.0.0.1, whatever
    // the caller claimed), the service's reply handed back as it came.
    void authRequestsPassToTheService() {
        // One record per request the fake service answered; the service's threads append and the
        // test thread reads, so both sides take `lock`.
        struct Seen {
            std::string path, query, forwardedFor, authorization, body;
        };
        std::mutex lock;
        std::vector<Seen> seen;
        httplib::Server service;
        const auto answer = [&](const httplib::Request& request, httplib::Response& response) {
            {
                const std::lock_guard guard(lock);
                seen.push_back({request.path, request.get_param_value("redirect_to"),
                                request.get_header_value("X-Forwarded-For"),
                                request.get_header_value("Authorization"), request.body});
            }
            // A fixed, unusual reply (429, Retry-After, an extra header, a JSON body) lets the
            // test check that status, headers and body come back unchanged.
            response.status = 429;
            response.set_header("Retry-After", "17");
            response.set_header("X-Supabase-Api-Version", "2024-01-01");
            response.set_content(R"({"code":"over_request_rate_limit","message":"slow"})",
                                 "application/json");
        };
        service.Post(".*", answer);
        service.Get(".*", answer);
        // Bound to a free port before listening, so the port is known before the server is started
        // with it.
        const int servicePort = service.bind_to_any_port("127.0.0.1");
        std::thread serving([&] { service.listen_after_bind(); });
        // Stops the service and joins its thread on any early return from a failed check; joinable
        // is tested because the end of the test may already have joined it.
        const auto stopService = qScopeGuard([&] {
            service.stop();
            if (serving.joinable()) {
                serving.join();
            }
        });
        QTRY_VERIFY_WITH_TIMEOUT(service.is_running(), 5000);

        QProcess server;
        // The later --auth-port wins.
        const int port = startBeside(server, {"--auth-port", QString::number(servicePort)});
        QVERIFY(port > 0);

        httplib::Client client("127.0.0.1", port);
        client.set_interface("127.0.0.2");
        const auto key = backend->api.anonKey().toStdString();
        const auto publishable = backend->env.value("SUPABASE_PUBLISHABLE_KEY").toStdString();
        // The query is percent-encoded here; the service must see it decoded as "a b".
        const auto otp = client.Post("/auth/v1/otp?redirect_to=a%20b",
                                     {{"apikey", key}, {"X-Forwarded-For", "203.0.113.9"}},
                                     R"({"email":"a@example.com"})", "application/json");
        QVERIFY(otp);
        QCOMPARE(otp->status, 429);
        QCOMPARE(otp->get_header_value("Retry-After"), std::string("17"));
        QCOMPARE(otp->get_header_value("X-Supabase-Api-Version"), std::string("2024-01-01"));
        QCOMPARE(otp->body, std::string(R"({"code":"over_request_rate_limit","message":"slow"})"));
        // Without apikey the server answers 401 itself and the request never reaches the service,
        // which is why only three records are expected.
        const auto noKey = client.Post("/auth/v1/otp", R"({})", "application/json");
        QVERIFY(noKey);
        QCOMPARE(noKey->status, 401);
        // No apikey either, yet verify must still be passed on and get the service's 429.
        const auto verify = client.Post("/auth/v1/verify", R"({"token":"1"})", "application/json");
        QVERIFY(verify);
        QCOMPARE(verify->status, 429);
        const auto user = client.Get(
            "/auth/v1/user", {{"apikey", publishable}, {"Authorization", "Bearer " + publishable}});
        QVERIFY(user);
        {
            const std::lock_guard guard(lock);
            // The three records are otp, verify and user, in the order sent; the keyless otp is
            // absent.
            QCOMPARE(seen.size(), std::size_t(3));
            QCOMPARE(seen[0].path, std::string("/otp"));
            QCOMPARE(seen[0].query, std::string("a b"));
            QCOMPARE(seen[0].forwardedFor, std::string("127.0.0.1"));
            QCOMPARE(seen[0].body, std::string(R"({"email":"a@example.com"})"));
            QCOMPARE(seen[1].path, std::string("/verify"));
            // The publishable key is no JWT: the service gets the anon role's.
            QCOMPARE(seen[2].path, std::string("/user"));
            // Only the prefix is checked: the forwarded bearer must be in JWT form, not the
            // publishable key the client sent.
            QVERIFY(seen[2].authorization.starts_with("Bearer eyJ"));
        }

        // Once the service is gone, the server must answer 502 itself instead of hanging or
        // passing on an error from the service.
        service.stop();
        serving.join();
        const auto gone = client.Get("/auth/v1/health", {{"apikey", key}});
        QVERIFY(gone);
        QCOMPARE(gone->status, 502);

        // The server stays up through the service's loss and still ends cleanly on SIGTERM.
        server.terminate();
        QVERIFY(server.waitForFinished(10000));
        QCOMPARE(server.exitCode(), 0);
    }

    // The secret file is made readable by group and others; the server must refuse to start, point
    // at chmod 600 and never print the secret.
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
        // Both output streams are searched, so the secret may appear in neither.
        const auto said = server.readAllStandardError() + server.readAllStandardOutput();
        QVERIFY(said.contains("chmod 600"));
        QVERIFY(!said.contains(secret));
    }
};

QTEST_GUILESS_MAIN(ServerStartTest)
#include "ServerStartTest.moc"
