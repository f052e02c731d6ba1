// The recovery-account pool through start-fast: reservations, their lapse,
// binding to a locked fast, release on finish, the limits that keep one
// person or one address from taking the pool, and the refusal when the pool
// is empty. Runs alone (RUN_SERIAL): it parks every free account but a few,
// whatever the pool's size, and hands them back at the end.
#include "BackendFixture.h"
#include "VaultSteps.h"

#include <QScopeGuard>
#include <QtTest>

#include <memory>

using namespace vt::test;

namespace {
constexpr int poolSize = 3; // free accounts while the test runs
const QString freeAccounts =
    "vault_id is null and (reserved_by is null or reserved_until <= now())";
const QString takesPastWindow =
    "select count(*) from private.recovery_pool_takes "
    "where taken_at <= now() - (select per_address_window from private.recovery_pool_limits)";
} // namespace

class RecoveryPoolTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<BackendFixture> backend;
    TestUser parker;         // holds the accounts set aside for the test's run
    QList<TestUser> holders; // one per free account, in the order they took them
    TestUser latecomer;

    ApiReply startFast(const TestUser& user) const {
        return backend->api.send("POST", "/functions/v1/start-fast",
                                 QJsonObject{{"delay_duration_ms", 600000}}, user.accessToken);
    }
    QString accountOf(const ApiReply& reply) const {
        return reply.object()["recovery"].toObject()["email"].toString();
    }
    static void expectRefusal(const ApiReply& reply, const QString& code, const QString& message) {
        QCOMPARE(reply.status, 409);
        QCOMPARE(reply.object()["error_code"].toString(), code);
        QCOMPARE(reply.object()["msg"].toString(), message);
    }
    static void expectPoolEmpty(const ApiReply& reply) {
        expectRefusal(reply, "no_recovery_accounts",
                      "No recovery account is free right now. Try again later.");
    }
    int count(const QString& sql, const QStringList& params = {}) const {
        const auto outcome = backend->db.exec(sql, params);
        return outcome.ok ? outcome.rows.value(0).value(0).toInt() : -1;
    }
    int freeCount() const {
        return count("select count(*) from private.recovery_accounts where " + freeAccounts);
    }
    bool finish(const TestUser& user, const QString& id) const {
        return vault::endFast(backend->db, id) &&
               backend->api
                       .send("PATCH", vault::finishPath(id),
                             QJsonObject{{"lock_status", "unlocked"}}, user.accessToken,
                             "return=representation")
                       .status == 200;
    }
    // The SQL that PostgREST would run for a Start of userId coming from
    // address, through a platform proxy that forwards it.
    SqlOutcome startFrom(const TestUser& user, const QString& address) const {
        return backend->db.exec(
            "select set_config('request.jwt.claims', $1, true), "
            "set_config('request.headers', $2, true), public.start_fast(600000)::text",
            {QString(R"({"role":"authenticated","sub":"%1"})").arg(user.userId),
             QString(R"({"x-forwarded-for":"%1, 10.0.0.1"})").arg(address)});
    }
    // A Start through the gateway from the loopback address, claiming to come
    // from `forwarded`.
    ApiReply startFastForwarded(const TestUser& user, const QByteArray& forwarded) const {
        return backend->api.sendRaw(
            "POST", "/functions/v1/start-fast", R"({"delay_duration_ms": 600000})",
            {{"Content-Type", "application/json"},
             {"apikey", backend->api.anonKey()},
             {"Authorization", "Bearer " + user.accessToken.toUtf8()},
             {"X-Forwarded-For", forwarded}});
    }
    // Moves every recorded take a window back, so that none counts any more.
    bool ageTakes() const {
        return backend->db
            .exec("update private.recovery_pool_takes set taken_at = taken_at - "
                  "(select per_address_window from private.recovery_pool_limits)")
            .ok;
    }
    // Restores the fixture's share per address when the result goes.
    auto restoreSharePerAddress() const {
        const auto before =
            backend->db.exec("select per_address from private.recovery_pool_limits");
        return qScopeGuard([this, value = before.rows.value(0).value(0)] {
            backend->db.exec("update private.recovery_pool_limits set per_address = $1::int",
                             {value});
        });
    }
    // Sets the share per address, with the earlier takes out of the window.
    bool setSharePerAddress(int share) const {
        return ageTakes() &&
               backend->db
                   .exec("update private.recovery_pool_limits set per_address = $1::int",
                         {QString::number(share)})
                   .ok;
    }
    bool dropReservation(const TestUser& user) const {
        return backend->db
            .exec("update private.recovery_accounts set reserved_by = null, reserved_until = null "
                  "where reserved_by = $1::uuid and vault_id is null",
                  {user.userId})
            .ok;
    }

private slots:
    void initTestCase() {
        backend = std::make_unique<BackendFixture>();
        if (!backend->problem().isEmpty()) {
            QFAIL(qPrintable(backend->problem()));
        }
        parker = backend->accounts.signIn("parker");
        QVERIFY(parker.signedIn());
        // Exactly poolSize free accounts: park the rest, add what is missing.
        QVERIFY(backend->db
                    .exec("update private.recovery_accounts set reserved_by = $1::uuid, "
                          "reserved_until = now() + interval '1 day' where id in (select id from "
                          "private.recovery_accounts where " +
                              freeAccounts + " order by id offset $2::int)",
                          {parker.userId, QString::number(poolSize)})
                    .ok);
        QVERIFY(backend->db
                    .exec("insert into private.recovery_accounts (email, password) "
                          "select format('pool-test-%s-%s@example.com', $1::text, n), "
                          "md5(random()::text) from generate_series(1, $2::int) as n",
                          {parker.userId, QString::number(std::max(0, poolSize - freeCount()))})
                    .ok);
        QCOMPARE(freeCount(), poolSize);
        for (int i = 0; i < poolSize; ++i) {
            holders << backend->accounts.signIn("holder");
            QVERIFY(holders.last().signedIn());
        }
        latecomer = backend->accounts.signIn("late");
        QVERIFY(latecomer.signedIn());
    }

    void cleanupTestCase() {
        if (backend) {
            backend->accounts.releaseRecoveryAccounts();
        }
    }

    void runningFastsPerPersonAreLimited() {
        const auto person = backend->accounts.signIn("twodevices");
        QVERIFY(person.signedIn());
        QStringList running;
        for (int device = 0; device < 2; ++device) {
            QCOMPARE(startFast(person).status, 200);
            running << vault::createLocked(backend->api, person, "2468");
            QVERIFY(!running.last().isEmpty());
        }
        const auto third = startFast(person);
        expectRefusal(third, "too_many_running_fasts",
                      "You already have 2 fasts running. Finish one before you start another.");
        QVERIFY(!third.body.contains("password"));

        QVERIFY(finish(person, running.takeFirst()));
        QCOMPARE(startFast(person).status, 200);
        QVERIFY(dropReservation(person));
        QVERIFY(finish(person, running.takeFirst()));
        QCOMPARE(freeCount(), poolSize);
    }

    // One person with short fasts left unfinished: each ended fast keeps its
    // account for the grace, and counts against its owner until then.
    void unfinishedFastsCountAgainstTheirOwner() {
        const auto person = backend->accounts.signIn("shortfasts");
        QVERIFY(person.signedIn());
        QStringList fasts;
        int round = 0;
        ApiReply refusal;
        while (round < poolSize + 2) {
            ++round;
            const auto reply = startFast(person);
            if (reply.status != 200) {
                refusal = reply;
                break;
            }
            fasts << vault::createLocked(backend->api, person, "4321", 300000);
            QVERIFY(!fasts.last().isEmpty());
            QVERIFY(vault::endFast(backend->db, fasts.last()));
        }
        qInfo("accounts taken by one person with ended, unfinished fasts: %lld (refused in "
              "round %d)",
              static_cast<long long>(fasts.size()), round);
        QCOMPARE(fasts.size(), 2);
        expectRefusal(refusal, "too_many_running_fasts",
                      "You already have 2 fasts that are not finished. Finish one before you "
                      "start another.");
        QCOMPARE(freeCount(), poolSize - 2);

        // Past the grace both accounts go back to the pool.
        QVERIFY(backend->db
                    .exec("update public.vaults set locked_at = locked_at - "
                          "(select unfinished_grace from private.recovery_pool_limits) "
                          "where id = any($1::uuid[])",
                          {"{" + fasts.join(',') + "}"})
                    .ok);
        QSet<QString> taken;
        for (const auto& user : {person, latecomer}) {
            const auto reply = startFast(user);
            QCOMPARE(reply.status, 200);
            taken << accountOf(reply);
        }
        QCOMPARE(taken.size(), 2);
        QVERIFY(dropReservation(person));
        QVERIFY(dropReservation(latecomer));
        for (const auto& id : fasts) {
            QVERIFY(finish(person, id));
        }
        QCOMPARE(freeCount(), poolSize);
    }

    // People behind one address take accounts one after another, each
    // finishing their fast at once: the address gets per_address accounts a
    // window however few it holds, and what it sends as X-Forwarded-For does
    // not change who it is.
    void oneAddressTakesItsShareAWindow() {
        const auto restore = restoreSharePerAddress();
        QVERIFY(setSharePerAddress(2));
        int granted = 0;
        int refused = 0;
        for (int i = 0; i < 4; ++i) {
            const auto person = backend->accounts.signIn("sameaddress");
            QVERIFY(person.signedIn());
            const auto reply = startFastForwarded(person, "198.51.100." + QByteArray::number(i));
            if (reply.status != 200) {
                expectPoolEmpty(reply);
                ++refused;
                continue;
            }
            ++granted;
            const auto id = vault::createLocked(backend->api, person, "9876", 300000);
            QVERIFY(!id.isEmpty());
            QVERIFY(finish(person, id));
        }
        qInfo("accounts taken by 4 people from one address in a window: %d, refused: %d", granted,
              refused);
        QCOMPARE(granted, 2);
        QCOMPARE(freeCount(), poolSize);

        // Another address still gets one.
        const auto elsewhere = backend->accounts.signIn("otheraddress");
        QVERIFY(elsewhere.signedIn());
        const auto there = startFrom(elsewhere, "203.0.113.7");
        QVERIFY2(there.ok, qPrintable(there.message));
        QVERIFY(dropReservation(elsewhere));
    }

    // Two month-long fasts taken from one address: once their Starts are a
    // window old, the next person there gets an account while both still run.
    void heldAccountsDoNotShutAnAddressOut() {
        const auto restore = restoreSharePerAddress();
        QVERIFY(setSharePerAddress(2));
        QList<QPair<TestUser, QString>> fasts;
        for (int i = 0; i < 2; ++i) {
            const auto person = backend->accounts.signIn("longfast");
            QVERIFY(person.signedIn());
            QCOMPARE(startFast(person).status, 200);
            fasts.append({person, vault::createLocked(backend->api, person, "9876", 2592000000)});
            QVERIFY(!fasts.last().second.isEmpty());
        }
        const auto next = backend->accounts.signIn("nextdoor");
        QVERIFY(next.signedIn());
        expectPoolEmpty(startFast(next));

        QVERIFY(ageTakes());
        const int pastWindow = count(takesPastWindow);
        QCOMPARE(startFast(next).status, 200);
        // Takes past the window are removed as new ones come in.
        QVERIFY(pastWindow >= 2);
        QVERIFY(count(takesPastWindow) < pastWindow);
        QVERIFY(dropReservation(next));
        for (const auto& [person, id] : fasts) {
            QVERIFY(finish(person, id));
        }
        QCOMPARE(freeCount(), poolSize);
    }

    void reservationBindsToOneVaultOnly() {
        const auto person = backend->accounts.signIn("twovaults");
        QVERIFY(person.signedIn());
        const auto account = accountOf(startFast(person));
        QVERIFY(!account.isEmpty());
        const auto first = vault::create(backend->api, person, "1111");
        const auto second = vault::create(backend->api, person, "2222");
        QVERIFY(!first.isEmpty() && !second.isEmpty());
        const auto unboundBefore = count("select count(*) from private.unbound_locks");

        // Both lock: the second's passcode may be on a phone already.
        for (const auto& id : {first, second}) {
            const auto lock = backend->api.send("PATCH", vault::lockPath(id), vault::lockBody(),
                                                person.accessToken, "return=representation");
            QCOMPARE(lock.status, 200);
            QCOMPARE(lock.array().size(), 1);
        }
        QCOMPARE(
            count("select count(*) from private.recovery_accounts where vault_id = any($1::uuid[])",
                  {"{" + first + "," + second + "}"}),
            1);
        QCOMPARE(count("select count(*) from private.recovery_accounts where email = $1 and "
                       "vault_id = $2::uuid",
                       {account, first}),
                 1);
        QCOMPARE(
            count("select count(*) from private.unbound_locks where vault_id = $1::uuid", {second}),
            1);
        QCOMPARE(count("select count(*) from private.unbound_locks"), unboundBefore + 1);

        QVERIFY(finish(person, first));
        QVERIFY(finish(person, second));
        QCOMPARE(freeCount(), poolSize);
    }

    void everyFreeAccountGoesToOnePerson() {
        QSet<QString> handedOut;
        for (const auto& holder : holders) {
            const auto reply = startFast(holder);
            QCOMPARE(reply.status, 200);
            handedOut << accountOf(reply);
        }
        QCOMPARE(handedOut.size(), holders.size());
        expectPoolEmpty(startFast(latecomer));
    }

    void lapsedReservationGoesBackToThePool() {
        const auto& first = holders.first();
        const auto mine = accountOf(startFast(first));
        QVERIFY(backend->db
                    .exec("update private.recovery_accounts set reserved_until = now() - "
                          "interval '1 second' where reserved_by = $1::uuid",
                          {first.userId})
                    .ok);
        const auto taken = startFast(latecomer);
        QCOMPARE(taken.status, 200);
        QCOMPARE(accountOf(taken), mine);
        expectPoolEmpty(startFast(first));
    }

    void lockedFastKeepsItsAccountUntilFinished() {
        const auto& holder = holders.last();
        const auto mine = accountOf(startFast(holder));
        const auto id = vault::createLocked(backend->api, holder, "1357");
        QVERIFY(!id.isEmpty());
        // Bound to the fast: the reservation can no longer lapse.
        QVERIFY(backend->db
                    .exec("update private.recovery_accounts set reserved_until = now() - "
                          "interval '1 second' where reserved_by = $1::uuid and reserved_until is "
                          "not null",
                          {holder.userId})
                    .ok);
        const auto first = holders.first();
        expectPoolEmpty(startFast(first));

        QVERIFY(finish(holder, id));
        const auto taken = startFast(first);
        QCOMPARE(taken.status, 200);
        QCOMPARE(accountOf(taken), mine);
    }
};

QTEST_GUILESS_MAIN(RecoveryPoolTest)
#include "RecoveryPoolTest.moc"
