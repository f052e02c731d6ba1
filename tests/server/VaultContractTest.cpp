// The vault requests of the app against the real stack: each request shape,
// the replies the app decodes, the refusals of the gateway, and two people
// who never see each other's rows.
#include "BackendFixture.h"
#include "VaultSteps.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QtTest>

#include <memory>

using namespace vt::test;

class VaultContractTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<BackendFixture> backend;
    TestUser alice;
    TestUser bob;

    ApiReply startFast(const TestUser& user, const QJsonObject& body) const {
        return backend->api.send("POST", "/functions/v1/start-fast", body, user.accessToken);
    }
    static QSet<QString> keys(const QJsonObject& object) {
        const auto list = object.keys();
        return {list.begin(), list.end()};
    }

private slots:
    void initTestCase() {
        backend = std::make_unique<BackendFixture>();
        if (!backend->problem().isEmpty()) {
            QFAIL(qPrintable(backend->problem()));
        }
        alice = backend->accounts.signIn("alice");
        bob = backend->accounts.signIn("bob");
        QVERIFY(alice.signedIn() && bob.signedIn());
    }

    void cleanupTestCase() { backend->accounts.releaseRecoveryAccounts(); }

    void wholeFastAsTheAppSendsIt() {
        const auto user = backend->accounts.signIn("fast");
        const auto start = startFast(user, {{"delay_duration_ms", 3600000}});
        QCOMPARE(start.status, 200);
        const auto recovery = start.object()["recovery"].toObject();
        QVERIFY(recovery["email"].toString().contains('@'));
        QVERIFY(!recovery["password"].toString().isEmpty());

        const auto created =
            backend->api.send("POST", "/rest/v1/rpc/create_vault",
                              vault::createBody("4821", 3600000), user.accessToken);
        QCOMPARE(created.status, 200);
        const auto row = created.object();
        const auto id = row["id"].toString();
        QVERIFY(!id.isEmpty());
        QCOMPARE(row["lock_status"].toString(), "setup_incomplete");
        QCOMPARE(row["flow_position"].toString(), "ceremony.pass3");
        QCOMPARE(row["delay_duration_ms"].toInteger(), 3600000);
        QVERIFY(row["locked_at"].isNull());
        QVERIFY(!created.body.contains("4821"));

        const auto before = QDateTime::currentDateTimeUtc().addSecs(-1);
        const auto locked = backend->api.send("PATCH", vault::lockPath(id), vault::lockBody("Gym"),
                                              user.accessToken, "return=representation");
        QCOMPARE(locked.status, 200);
        QCOMPARE(locked.array().size(), 1);
        const auto lockedRow = locked.array()[0].toObject();
        QCOMPARE(keys(lockedRow),
                 (QSet<QString>{"id", "name", "device", "note", "locked_at", "delay_duration_ms"}));
        QCOMPARE(lockedRow["note"].toString(), "Gym");
        QCOMPARE(lockedRow["device"].toString(), "iphone");
        const auto lockedAtText = lockedRow["locked_at"].toString();
        QVERIFY2(QRegularExpression(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?(Z|[+-]\d\d:\d\d)$)")
                     .match(lockedAtText)
                     .hasMatch(),
                 qPrintable(lockedAtText));
        const auto lockedAt = QDateTime::fromString(lockedAtText, Qt::ISODateWithMs);
        QVERIFY(lockedAt >= before && lockedAt <= QDateTime::currentDateTimeUtc().addSecs(1));

        const auto latest = backend->api.send("GET", vault::latestPath(), {}, user.accessToken);
        QCOMPARE(latest.status, 200);
        QCOMPARE(latest.array().size(), 1);
        QCOMPARE(latest.array()[0].toObject()["id"].toString(), id);
        QCOMPARE(latest.array()[0].toObject()["lock_status"].toString(), "retrieval_pending");

        const auto early = backend->api.send("GET", vault::pinPath(id), {}, user.accessToken);
        QCOMPARE(early.status, 200);
        QCOMPARE(early.array(), QJsonArray());

        QVERIFY(vault::endFast(backend->db, id));
        const auto pin = backend->api.send("GET", vault::pinPath(id), {}, user.accessToken);
        QCOMPARE(pin.status, 200);
        QCOMPARE(pin.array(), QJsonArray({QJsonObject{{"pin", "4821"}}}));

        const auto finished = backend->api.send("PATCH", vault::finishPath(id),
                                                QJsonObject{{"lock_status", "unlocked"}},
                                                user.accessToken, "return=representation");
        QCOMPARE(finished.status, 200);
        QCOMPARE(finished.array()[0].toObject()["lock_status"].toString(), "unlocked");
        const auto after = backend->api.send("GET", vault::latestPath(), {}, user.accessToken);
        QCOMPARE(after.array()[0].toObject()["lock_status"].toString(), "unlocked");
    }

    void preferChoosesTheReply_data() {
        QTest::addColumn<QByteArray>("prefer");
        QTest::addColumn<int>("status");
        QTest::newRow("representation") << QByteArray("return=representation") << 200;
        QTest::newRow("none") << QByteArray() << 204;
        QTest::newRow("minimal") << QByteArray("return=minimal") << 204;
    }
    void preferChoosesTheReply() {
        QFETCH(QByteArray, prefer);
        QFETCH(int, status);
        const auto id = vault::create(backend->api, alice, "1111");
        QVERIFY(!id.isEmpty());
        const auto reply = backend->api.send("PATCH", vault::lockPath(id), vault::lockBody(),
                                             alice.accessToken, prefer);
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.body.isEmpty(), status == 204);
        const auto state =
            backend->db.exec("select lock_status from public.vaults where id = $1::uuid", {id});
        QCOMPARE(state.rows.value(0).value(0), "retrieval_pending");
    }

    void relockingKeepsTheLockTime() {
        const auto id = vault::createLocked(backend->api, alice, "2222");
        const auto first =
            backend->db.exec("select locked_at from public.vaults where id = $1::uuid", {id});
        const auto again = backend->api.send("PATCH", vault::lockPath(id), vault::lockBody(),
                                             alice.accessToken, "return=representation");
        QCOMPARE(again.status, 200);
        QCOMPARE(again.array().size(), 1);
        const auto second =
            backend->db.exec("select locked_at from public.vaults where id = $1::uuid", {id});
        QCOMPARE(second.rows, first.rows);
    }

    // A lock that waits on a row lock held elsewhere gives up before the
    // request's deadline and is rolled back: the failure it reports is true
    // even once the row is free again.
    void lockThatWaitsTooLongChangesNothing() {
        const auto id = vault::create(backend->api, alice, "2580");
        QVERIFY(!id.isEmpty());
        SuperuserDb holder(backend->env);
        QVERIFY(holder.exec("begin").ok);
        QVERIFY(holder.exec("select 1 from public.vaults where id = $1::uuid for update", {id}).ok);
        QElapsedTimer waited;
        waited.start();
        const auto lock = backend->api.send("PATCH", vault::lockPath(id), vault::lockBody(),
                                            alice.accessToken, "return=representation");
        const auto elapsed = waited.elapsed();
        QVERIFY(holder.exec("rollback").ok);
        qInfo("lock behind a held row: status %d after %lld ms", lock.status,
              static_cast<long long>(elapsed));
        QVERIFY(lock.status >= 500);
        QVERIFY(elapsed < 5000);
        QTest::qWait(500);
        const auto state = backend->db.exec(
            "select lock_status, locked_at is null from public.vaults where id = $1::uuid", {id});
        QCOMPARE(state.rows.value(0), QStringList({"setup_incomplete", "t"}));
    }

    void giveUpTouchesOnlyUnlockedVaults_data() {
        QTest::addColumn<bool>("lockedFirst");
        QTest::addColumn<int>("rows");
        QTest::newRow("never locked") << false << 1;
        QTest::newRow("already locked") << true << 0;
    }
    void giveUpTouchesOnlyUnlockedVaults() {
        QFETCH(bool, lockedFirst);
        QFETCH(int, rows);
        const auto id = lockedFirst ? vault::createLocked(backend->api, alice, "3333")
                                    : vault::create(backend->api, alice, "3333");
        const auto reply = backend->api.send("PATCH", vault::giveUpPath(id),
                                             QJsonObject{{"deleted_at", "2026-03-01T18:05:09Z"}},
                                             alice.accessToken, "return=representation");
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.array().size(), rows);
        const auto state = backend->db.exec(
            "select deleted_at is not null from public.vaults where id = $1::uuid", {id});
        QCOMPARE(state.rows.value(0).value(0), rows == 1 ? "t" : "f");
    }

    void peopleSeeOnlyTheirOwnRows_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("pathKind");
        QTest::addColumn<QJsonObject>("body");
        QTest::newRow("latest fast") << QByteArray("GET") << "latest" << QJsonObject();
        QTest::newRow("vault by id") << QByteArray("GET") << "byId" << QJsonObject();
        QTest::newRow("pin after the end") << QByteArray("GET") << "pin" << QJsonObject();
        QTest::newRow("note") << QByteArray("PATCH") << "byId" << QJsonObject{{"note", "mine"}};
        QTest::newRow("finish") << QByteArray("PATCH") << "byId"
                                << QJsonObject{{"lock_status", "unlocked"}};
        QTest::newRow("give up") << QByteArray("PATCH") << "giveUp"
                                 << QJsonObject{{"deleted_at", "2026-03-01T18:05:09Z"}};
    }
    void peopleSeeOnlyTheirOwnRows() {
        QFETCH(QByteArray, method);
        QFETCH(QString, pathKind);
        QFETCH(QJsonObject, body);
        // Alice's ended fast and her unlocked draft; Bob has his own fast.
        const auto lockedId = vault::createLocked(backend->api, alice, "4444");
        const auto draftId = vault::create(backend->api, alice, "5555");
        QVERIFY(vault::endFast(backend->db, lockedId));
        QVERIFY(!vault::createLocked(backend->api, bob, "6666").isEmpty());
        const auto target = pathKind == "giveUp" ? draftId : lockedId;
        const QMap<QString, QByteArray> paths = {
            {"latest", vault::latestPath()},
            {"byId", "/rest/v1/vaults?id=eq." + target.toUtf8()},
            {"pin", vault::pinPath(target)},
            {"giveUp", vault::giveUpPath(target)},
        };
        const auto before =
            backend->db.exec("select v::text from public.vaults v where id = $1::uuid", {target});

        const auto reply =
            backend->api.send(method, paths[pathKind],
                              method == "GET" ? std::nullopt : std::optional<QJsonObject>(body),
                              bob.accessToken, "return=representation");
        QCOMPARE(reply.status, 200);
        for (const auto& row : reply.array()) {
            QVERIFY(row.toObject()["id"].toString() != lockedId);
            QVERIFY(row.toObject()["id"].toString() != draftId);
            QVERIFY(!row.toObject().contains("pin"));
        }
        const auto after =
            backend->db.exec("select v::text from public.vaults v where id = $1::uuid", {target});
        QCOMPARE(after.rows, before.rows);
    }

    void startFastRefusals_data() {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("errorCode");
        QTest::newRow("zero") << QJsonObject{{"delay_duration_ms", 0}} << 400 << "fast_too_short";
        QTest::newRow("a millisecond short")
            << QJsonObject{{"delay_duration_ms", 299999}} << 400 << "fast_too_short";
        QTest::newRow("negative") << QJsonObject{{"delay_duration_ms", -5}} << 400
                                  << "fast_too_short";
        QTest::newRow("over 30 days")
            << QJsonObject{{"delay_duration_ms", 2592000001LL}} << 400 << "fast_too_long";
        QTest::newRow("missing") << QJsonObject{} << 400 << "invalid_request";
        QTest::newRow("text") << QJsonObject{{"delay_duration_ms", "600000"}} << 400
                              << "invalid_request";
    }
    void startFastRefusals() {
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        QFETCH(QString, errorCode);
        const auto reply = startFast(bob, body);
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.object()["error_code"].toString(), errorCode);
        QVERIFY(!reply.object()["msg"].toString().isEmpty());
    }

    void repeatedStartKeepsTheSameAccount() {
        const auto user = backend->accounts.signIn("repeat");
        const auto first = startFast(user, {{"delay_duration_ms", 300000}});
        const auto second = startFast(user, {{"delay_duration_ms", 900000}});
        QCOMPARE(first.status, 200);
        QCOMPARE(second.status, 200);
        QCOMPARE(second.object()["recovery"], first.object()["recovery"]);
    }

    void createVaultChecksItsArguments_data() {
        QTest::addColumn<QString>("pin");
        QTest::addColumn<qint64>("delayMs");
        QTest::newRow("three digits") << "123" << vault::tenMinutesMs;
        QTest::newRow("five digits") << "12345" << vault::tenMinutesMs;
        QTest::newRow("letter") << "12a4" << vault::tenMinutesMs;
        QTest::newRow("line break") << "1234\n" << vault::tenMinutesMs;
        QTest::newRow("too short a fast") << "1234" << qint64(299999);
        QTest::newRow("too long a fast") << "1234" << qint64(2592000001LL);
    }
    void createVaultChecksItsArguments() {
        QFETCH(QString, pin);
        QFETCH(qint64, delayMs);
        const auto reply = backend->api.send("POST", "/rest/v1/rpc/create_vault",
                                             vault::createBody(pin, delayMs), bob.accessToken);
        QCOMPARE(reply.status, 400);
        QCOMPARE(reply.object()["code"].toString(), "22023");
        QVERIFY(!reply.body.contains(pin.trimmed().toUtf8()));
    }

    // 30 vaults an hour a person, given up ones included; the next is refused
    // with its code and a sentence until the oldest of them is an hour old.
    void vaultsAnHourAreLimited() {
        const auto user = backend->accounts.signIn("manyvaults");
        QVERIFY(user.signedIn());
        for (int i = 0; i < 30; ++i) {
            const auto id = vault::create(backend->api, user, "1470");
            QVERIFY(!id.isEmpty());
            if (i == 0) {
                // Given up at once, it counts all the same.
                const QJsonObject giveUp{
                    {"deleted_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}};
                const auto reply = backend->api.send("PATCH", vault::giveUpPath(id), giveUp,
                                                     user.accessToken, "return=representation");
                QCOMPARE(reply.status, 200);
            }
        }
        const auto refused = backend->api.send("POST", "/rest/v1/rpc/create_vault",
                                               vault::createBody("1470"), user.accessToken);
        QCOMPARE(refused.status, 429);
        QCOMPARE(refused.object()["code"].toString(), "PT429");
        QCOMPARE(refused.object()["message"].toString(), "too_many_vaults");
        const auto sentence = refused.object()["details"].toString();
        QVERIFY2(QRegularExpression(
                     R"(^You can save at most 30 fasts an hour\. Try again in \d+ minutes\.$)")
                     .match(sentence)
                     .hasMatch(),
                 qPrintable(sentence));
        const auto stored = backend->db.exec(
            "select count(*) from public.vaults where owner_id = $1::uuid", {user.userId});
        QCOMPARE(stored.rows.value(0).value(0), "30");

        // An hour on, the oldest has left the window: one more, and only one.
        QVERIFY(backend->db
                    .exec("update public.vaults set created_at = created_at - interval '1 hour' "
                          "where id = (select id from public.vaults where owner_id = $1::uuid "
                          "order by created_at limit 1)",
                          {user.userId})
                    .ok);
        QVERIFY(!vault::create(backend->api, user, "1470").isEmpty());
        QCOMPARE(backend->api
                     .send("POST", "/rest/v1/rpc/create_vault", vault::createBody("1470"),
                           user.accessToken)
                     .status,
                 429);
    }

    // The limit is the database's: the same SQL any gateway would run as the
    // person is refused at the 31st vault of the hour.
    void vaultLimitHoldsInSqlAlone() {
        const auto user = backend->accounts.signIn("sqlvaults");
        QVERIFY(user.signedIn());
        const QString create =
            "select count(public.create_vault('iPhone', 600000, true, 'ceremony.pass3', '2580')) "
            "from generate_series(1, $1::int)";
        const auto thirty = backend->db.execAsUser(user.userId, create, {"30"});
        QVERIFY2(thirty.ok, qPrintable(thirty.message));
        QCOMPARE(thirty.rows.value(0).value(0), "30");
        const auto thirtyOne = backend->db.execAsUser(user.userId, create, {"31"});
        QCOMPARE(thirtyOne.sqlstate, "PT429");
        QCOMPARE(thirtyOne.message, "too_many_vaults");
    }

    // The schedule's history is kept a week: the daily job removes older runs
    // and leaves the rest.
    void cronHistoryIsKeptAWeek() {
        const auto job = backend->db.exec(
            "select command from cron.job where jobname = 'cron-history-retention' and active");
        QVERIFY2(job.ok && job.rows.size() == 1, qPrintable(job.message));
        const QString insert =
            "insert into cron.job_run_details (jobid, runid, status, start_time, end_time) "
            "values (0, $1::bigint, 'succeeded', now() - $2::interval, now() - $2::interval)";
        const auto oldRun = QString::number(-QDateTime::currentMSecsSinceEpoch());
        const auto recentRun = QString::number(-QDateTime::currentMSecsSinceEpoch() - 1);
        QVERIFY(backend->db.exec(insert, {oldRun, "8 days"}).ok);
        QVERIFY(backend->db.exec(insert, {recentRun, "6 days"}).ok);
        QVERIFY(backend->db.exec(job.rows[0][0]).ok);
        const auto left = backend->db.exec(
            "select runid::text from cron.job_run_details where runid in ($1::bigint, $2::bigint)",
            {oldRun, recentRun});
        backend->db.exec("delete from cron.job_run_details where runid = $1::bigint", {recentRun});
        QVERIFY(left.ok);
        QCOMPARE(left.rows.size(), 1);
        QCOMPARE(left.rows[0][0], recentRun);
    }

    // The whole way a passcode travels: the cron job calls the pin-mailer
    // function every minute through the HTTP queue with the vault's secret,
    // and the function mails over SMTP into the mailbox.
    void pinIsMailedWhenTheFastEnds() {
        const auto user = backend->accounts.signIn("mailpin");
        const auto running = backend->accounts.signIn("nomail");
        const auto id = vault::createLocked(backend->api, user, "7305");
        QVERIFY(!id.isEmpty());
        QVERIFY(!vault::createLocked(backend->api, running, "8080").isEmpty());
        QVERIFY(vault::endFast(backend->db, id));
        const auto mail = backend->mailbox.take(user.email, "ended", std::chrono::seconds(150));
        QVERIFY2(!mail.isEmpty(), qPrintable("no pin mail within 150 seconds; " + scheduleState()));
        QVERIFY(MailboxReader::body(mail).contains("7305"));
        // Once only, and never for a fast still running.
        QVERIFY2(mailerRoundPassed(), qPrintable(scheduleState()));
        QCOMPARE(backend->mailbox.count(user.email, "ended"), 0);
        QCOMPARE(backend->mailbox.count(running.email, "ended"), 0);
    }

    // The job runs with its secret: a missing or wrong secret would be
    // answered 401 and the passcodes never mailed.
    void scheduleCallsTheMailerWithItsSecret() {
        const auto job = backend->db.exec(
            "select schedule, active::text from cron.job where jobname = 'pin-mailer'");
        QVERIFY2(job.ok, qPrintable(job.message));
        QCOMPARE(job.rows.size(), 1);
        QCOMPARE(job.rows[0], (QStringList{"* * * * *", "true"}));
        QVERIFY2(mailerRoundPassed(), qPrintable(scheduleState()));
    }

private:
    // Whether the scheduler has called the mailer since now and the mailer
    // answered 200: every fast that ended before has been mailed then.
    bool mailerRoundPassed() {
        const auto last = backend->db.exec("select coalesce(max(id), 0) from net._http_response");
        if (!last.ok || last.rows.isEmpty()) {
            return false;
        }
        return QTest::qWaitFor(
            [&] {
                const auto answered =
                    backend->db.exec("select 1 from net._http_response r where r.id > $1::bigint "
                                     "and r.status_code = 200 and r.content like '{\"sent\":%'",
                                     {last.rows[0][0]});
                return answered.ok && !answered.rows.isEmpty();
            },
            150000);
    }

    // What the schedule did last, for a failure message.
    QString scheduleState() const {
        const auto runs = backend->db.exec(
            "select coalesce(string_agg(status || ': ' || coalesce(return_message, ''), '; '), "
            "'no run') from (select status, return_message from cron.job_run_details "
            "order by runid desc limit 3) as runs");
        const auto replies = backend->db.exec(
            "select coalesce(string_agg(coalesce(status_code::text, error_msg) || ' ' || "
            "coalesce(left(content, 120), ''), '; '), 'no reply') from (select * from "
            "net._http_response order by id desc limit 3) as replies");
        return "cron runs: " + (runs.ok ? runs.rows[0][0] : runs.message) +
               "; replies: " + (replies.ok ? replies.rows[0][0] : replies.message);
    }
};

QTEST_GUILESS_MAIN(VaultContractTest)
#include "VaultContractTest.moc"
