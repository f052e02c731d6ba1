// The recovery-account pool through start-fast: reservations, their lapse,
// binding to a locked fast, release on finish, and the refusal when the pool
// is empty. Runs alone (RUN_SERIAL): it takes every free account.
#include "BackendFixture.h"
#include "VaultSteps.h"

#include <QtTest>

#include <memory>

using namespace vt::test;

class RecoveryPoolTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<BackendFixture> backend;
    QList<TestUser> holders; // one per free account, in the order they took them
    TestUser latecomer;

    ApiReply startFast(const TestUser& user) const {
        return backend->api.send("POST", "/functions/v1/start-fast",
                                 QJsonObject{{"delay_duration_ms", 600000}}, user.accessToken);
    }
    QString accountOf(const ApiReply& reply) const {
        return reply.object()["recovery"].toObject()["email"].toString();
    }
    static void expectPoolEmpty(const ApiReply& reply) {
        QCOMPARE(reply.status, 409);
        QCOMPARE(reply.object()["error_code"].toString(), "no_recovery_accounts");
        QCOMPARE(reply.object()["msg"].toString(),
                 "No recovery account is free right now. Try again later.");
    }

private slots:
    void initTestCase() {
        backend = std::make_unique<BackendFixture>();
        if (!backend->problem().isEmpty()) {
            QFAIL(qPrintable(backend->problem()));
        }
        const auto free = backend->db.exec(
            "select count(*) from private.recovery_accounts "
            "where vault_id is null and (reserved_by is null or reserved_until <= now())");
        const int freeAccounts = free.rows.value(0).value(0).toInt();
        if (freeAccounts == 0 || freeAccounts > 40) {
            QSKIP("this test needs a small pool with free accounts (the dev seed)");
        }
        for (int i = 0; i < freeAccounts; ++i) {
            holders << backend->accounts.signIn("holder");
        }
        latecomer = backend->accounts.signIn("late");
        QVERIFY(latecomer.signedIn());
    }

    void cleanupTestCase() {
        if (backend) {
            backend->accounts.releaseRecoveryAccounts();
        }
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

        QVERIFY(vault::endFast(backend->db, id));
        const auto finish = backend->api.send("PATCH", vault::finishPath(id),
                                              QJsonObject{{"lock_status", "unlocked"}},
                                              holder.accessToken, "return=representation");
        QCOMPARE(finish.status, 200);
        const auto taken = startFast(first);
        QCOMPARE(taken.status, 200);
        QCOMPARE(accountOf(taken), mine);
    }
};

QTEST_GUILESS_MAIN(RecoveryPoolTest)
#include "RecoveryPoolTest.moc"
