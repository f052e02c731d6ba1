// The gateway in front of the functions: the platform's JWT check, a lane of
// their own that the API never waits on, and workers that no other local
// program can stand in for. Each load probe prints its figure ("figure: ...").
#include "BackendFixture.h"
#include "VaultSteps.h"
#include "WorkerProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <sys/stat.h>

#include <algorithm>
#include <future>
#include <vector>

using namespace vt::test;

namespace {
struct Timed {
    ApiReply reply;
    qint64 ms = 0;
};

// One request on a connection of its own, started now, timed.
std::future<Timed> later(const BackendEnv& env, QByteArray method, QByteArray path, QByteArray body,
                         Headers headers) {
    return std::async(std::launch::async, [&env, method, path, body, headers] {
        const ApiClient client(env);
        QElapsedTimer clock;
        clock.start();
        Timed timed;
        timed.reply = client.sendRaw(method, path, body, headers);
        timed.ms = clock.elapsed();
        return timed;
    });
}

bool answered(int status) {
    return status != 0 && status != 502 && status != 503 && status != 504;
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class FunctionGatewayTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<BackendFixture> backend;
    QString dir;

    Headers startHeaders(const TestUser& user) const {
        return {{"Content-Type", "application/json"},
                {"apikey", backend->api.anonKey()},
                {"Authorization", "Bearer " + user.accessToken.toUtf8()}};
    }

    Headers mailerHeaders() const {
        return {{"Content-Type", "application/json"},
                {"Authorization", "Bearer " + readFile(dir + "/pin-mailer-secret").trimmed()}};
    }

private slots:
    void initTestCase() {
        backend = std::make_unique<BackendFixture>();
        if (!backend->problem().isEmpty()) {
            QFAIL(qPrintable(backend->problem()));
        }
        dir = backend->env.backendDir();
        QVERIFY(!dir.isEmpty());
    }

    void cleanupTestCase() {
        if (backend) {
            backend->accounts.releaseRecoveryAccounts();
        }
    }

    // verify_jwt as the platform checks it: "Authorization: Bearer <JWT>" of
    // this project, nothing else; OPTIONS goes to the function unchecked.
    void verifyJwtIsThePlatformsCheck_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("authorization"); // {anon}, {publishable}: the keys
        QTest::addColumn<QByteArray>("apikey");
        QTest::addColumn<bool>("reachesFunction");
        QTest::newRow("no credentials")
            << QByteArray("POST") << QByteArray() << QByteArray() << false;
        QTest::newRow("the anon JWT in apikey only")
            << QByteArray("POST") << QByteArray() << QByteArray("{anon}") << false;
        QTest::newRow("the publishable key in apikey only")
            << QByteArray("POST") << QByteArray() << QByteArray("{publishable}") << false;
        QTest::newRow("the publishable key as bearer")
            << QByteArray("POST") << QByteArray("Bearer {publishable}")
            << QByteArray("{publishable}") << false;
        QTest::newRow("a bearer that is no JWT")
            << QByteArray("POST") << QByteArray("Bearer not-a-token") << QByteArray("{anon}")
            << false;
        QTest::newRow("the scheme in lower case")
            << QByteArray("POST") << QByteArray("bearer {anon}") << QByteArray("{anon}") << false;
        QTest::newRow("the anon JWT as bearer")
            << QByteArray("POST") << QByteArray("Bearer {anon}") << QByteArray("{anon}") << true;
        QTest::newRow("OPTIONS without credentials")
            << QByteArray("OPTIONS") << QByteArray() << QByteArray() << true;
    }

    void verifyJwtIsThePlatformsCheck() {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, authorization);
        QFETCH(QByteArray, apikey);
        QFETCH(bool, reachesFunction);
        const auto keyed = [this](QByteArray text) {
            return text.replace("{anon}", backend->api.anonKey())
                .replace("{publishable}", backend->env.value("SUPABASE_PUBLISHABLE_KEY").toUtf8());
        };
        Headers headers{{"Content-Type", "application/json"}};
        if (!authorization.isEmpty()) {
            headers.append({"Authorization", keyed(authorization)});
        }
        if (!apikey.isEmpty()) {
            headers.append({"apikey", keyed(apikey)});
        }
        const auto reply = backend->api.sendRaw(method, "/functions/v1/start-fast",
                                                R"({"delay_duration_ms": 600000})", headers);
        const auto body = reply.object();
        if (reachesFunction) {
            // The function's own answer: 401 not_signed_in to POST, 405 to OPTIONS.
            QVERIFY2(body.contains("error_code"), reply.body.constData());
            QCOMPARE(reply.status, method == "OPTIONS" ? 405 : 401);
            return;
        }
        QCOMPARE(reply.status, 401);
        QVERIFY2(!body.contains("error_code"), reply.body.constData());
        QCOMPARE(body.value("code").toInt(), 401);
        QCOMPARE(body.value("message").toString(),
                 authorization.isEmpty() ? "Missing authorization header" : "Invalid JWT");
    }

    // Each Start calls the REST interface back as the same person: those
    // calls must never wait for a turn that the Starts themselves hold.
    void oneCallersStartsNeverWaitOnEachOther() {
        const auto user = backend->accounts.signIn("lane-one");
        QVERIFY(user.signedIn());
        std::vector<std::future<Timed>> starts;
        for (int i = 0; i < 6; ++i) {
            starts.push_back(later(backend->env, "POST", "/functions/v1/start-fast",
                                   R"({"delay_duration_ms": 600000})", startHeaders(user)));
        }
        qint64 slowest = 0;
        for (auto& start : starts) {
            const auto timed = start.get();
            QVERIFY2(answered(timed.reply.status), timed.reply.body.constData());
            slowest = std::max(slowest, timed.ms);
        }
        qInfo("figure: 6 Starts at once by one person, the slowest answered in %lld ms",
              static_cast<long long>(slowest));
        QVERIFY2(slowest < 10000, qPrintable(QString::number(slowest) + " ms"));
    }

    // Three people with four Starts each and the schedule's ten mailer calls
    // of a busy minute, all at once: another person's read is answered as
    // fast as ever, and every call runs.
    void functionCallsLeaveTheApiFree() {
        const auto bystander = backend->accounts.signIn("lane-bystander");
        QVERIFY(bystander.signedIn());
        std::vector<TestUser> people;
        for (int i = 0; i < 3; ++i) {
            people.push_back(backend->accounts.signIn("lane-busy"));
            QVERIFY(people.back().signedIn());
        }
        std::vector<std::future<Timed>> starts;
        std::vector<std::future<Timed>> mailers;
        for (const auto& person : people) {
            for (int i = 0; i < 4; ++i) {
                starts.push_back(later(backend->env, "POST", "/functions/v1/start-fast",
                                       R"({"delay_duration_ms": 600000})", startHeaders(person)));
            }
        }
        for (int i = 0; i < 10; ++i) {
            mailers.push_back(
                later(backend->env, "POST", "/functions/v1/pin-mailer", "{}", mailerHeaders()));
        }
        QTest::qWait(200);
        const auto read =
            later(backend->env, "GET", vault::latestPath(), {}, startHeaders(bystander)).get();
        int startsAnswered = 0;
        for (auto& start : starts) {
            startsAnswered += answered(start.get().reply.status);
        }
        int mailed = 0;
        for (auto& mailer : mailers) {
            const auto timed = mailer.get();
            mailed += timed.reply.status == 200;
            if (timed.reply.status != 200) {
                qInfo("mailer call: %d %s", timed.reply.status, timed.reply.body.constData());
            }
        }
        qInfo("figure: bystander read during 12 Starts and 10 mailer calls: %d in %lld ms; "
              "Starts answered %d of 12, mailer calls 200: %d of 10",
              read.reply.status, static_cast<long long>(read.ms), startsAnswered, mailed);
        QCOMPARE(read.reply.status, 200);
        QVERIFY2(read.ms < 3000, qPrintable(QString::number(read.ms) + " ms"));
        QCOMPARE(startsAnswered, 12);
        QCOMPARE(mailed, 10);
    }

    // Workers are reached on unix sockets in a folder only this user may
    // enter: no other local program can take a worker's place while it
    // restarts and receive what callers send.
    void workersListenWhereOnlyWeCanReach() {
        const auto routes = readFile(dir + "/functions/routes").trimmed().split('\n');
        QVERIFY(!routes.isEmpty());
        for (const auto& line : routes) {
            const auto fields = line.split(' ');
            QCOMPARE(fields.size(), 3);
            const auto path = QString::fromUtf8(fields[1]);
            const QFileInfo socket(path);
            QVERIFY2(socket.isAbsolute(), line.constData());
            struct stat info {};
            QVERIFY2(::stat(path.toLocal8Bit().constData(), &info) == 0 && S_ISSOCK(info.st_mode),
                     qPrintable(path + " is no socket"));
            struct stat folder {};
            QVERIFY(::stat(socket.absolutePath().toLocal8Bit().constData(), &folder) == 0);
            QCOMPARE(folder.st_uid, ::getuid());
            QCOMPARE(folder.st_mode & 077, 0u);
        }
    }

    // The relay secret lets a caller name any client address: only the
    // function that forwards its caller's address has it.
    void relaySecretOnlyWhereAnAddressIsForwarded_data() {
        QTest::addColumn<QString>("function");
        QTest::addColumn<bool>("holdsSecret");
        QTest::newRow("start-fast") << "start-fast" << true;
        QTest::newRow("pin-mailer") << "pin-mailer" << false;
    }

    void relaySecretOnlyWhereAnAddressIsForwarded() {
        QFETCH(QString, function);
        QFETCH(bool, holdsSecret);
        const auto worker =
            WorkerProcess::childOf(WorkerProcess::supervisor(dir, "function-" + function));
        QVERIFY2(worker > 0, "the worker does not run");
        bool found =
            readFile(QString("/proc/%1/environ").arg(worker)).contains("VANTORIA_RELAY_SECRET=");
        for (const auto& argument : WorkerProcess::commandLine(worker)) {
            if (argument.startsWith("--env-file=")) {
                found = found || readFile(argument.mid(11)).contains("VANTORIA_RELAY_SECRET=");
            }
        }
        QCOMPARE(found, holdsSecret);
    }
};

QTEST_GUILESS_MAIN(FunctionGatewayTest)
#include "FunctionGatewayTest.moc"
