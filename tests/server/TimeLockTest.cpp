// A person holding their own valid token tries to get the pin of a running
// fast early, or to change what must not change. Every attempt must fail and
// leave the fast exactly as it was. The SQL rows run as the signed-in role
// directly, as a broader gateway than ours (any PostgREST) would let them.
#include "BackendFixture.h"
#include "VaultSteps.h"

#include <QtTest>

#include <memory>

using namespace vt::test;

class TimeLockTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<BackendFixture> backend;
    TestUser owner;
    TestUser other;
    QString vaultId;
    QString stateBefore;

    QString vaultState() const {
        const auto state = backend->db.exec(
            "select v::text || coalesce(p.pin, '') from public.vaults v "
            "left join public.vault_pins p on p.vault_id = v.id where v.id = $1::uuid",
            {vaultId});
        return state.rows.value(0).value(0);
    }
    QString substituted(QString text) const {
        return text.replace("<id>", vaultId).replace("<other>", other.userId);
    }

private slots:
    void initTestCase() {
        backend = std::make_unique<BackendFixture>();
        if (!backend->problem().isEmpty()) {
            QFAIL(qPrintable(backend->problem()));
        }
        owner = backend->accounts.signIn("owner");
        other = backend->accounts.signIn("other");
        QVERIFY(owner.signedIn() && other.signedIn());
    }

    void cleanupTestCase() { backend->accounts.releaseRecoveryAccounts(); }

    // A fresh running fast for every attempt. The owner's earlier ones are
    // made an hour old, so that the limit of vaults an hour does not count them.
    void init() {
        QVERIFY(backend->db
                    .exec("update public.vaults set created_at = created_at - interval '1 hour' "
                          "where owner_id = $1::uuid",
                          {owner.userId})
                    .ok);
        vaultId = vault::createLocked(backend->api, owner, "9157");
        QVERIFY(!vaultId.isEmpty());
        stateBefore = vaultState();
    }

    void cleanup() {
        QCOMPARE(vaultState(), stateBefore);
        const auto pin = backend->api.send("GET", vault::pinPath(vaultId), {}, owner.accessToken);
        QCOMPARE(pin.status, 200);
        QCOMPARE(pin.array(), QJsonArray());
    }

    void requestsFail_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("status");
        const QString vault = "/rest/v1/vaults?id=eq.<id>";
        QTest::newRow("move locked_at back")
            << QByteArray("PATCH") << vault << R"({"locked_at":"2020-01-01T00:00:00Z"})" << 403;
        QTest::newRow("clear locked_at")
            << QByteArray("PATCH") << vault << R"({"locked_at":null})" << 403;
        QTest::newRow("shorten the fast")
            << QByteArray("PATCH") << vault << R"({"delay_duration_ms":300000})" << 403;
        QTest::newRow("finish early")
            << QByteArray("PATCH") << vault << R"({"lock_status":"unlocked"})" << 400;
        QTest::newRow("unlock by going back")
            << QByteArray("PATCH") << vault << R"({"lock_status":"setup_incomplete"})" << 400;
        QTest::newRow("relock to restamp")
            << QByteArray("PATCH") << vault
            << R"({"lock_status":"retrieval_pending","locked_at":"2020-01-01T00:00:00Z"})" << 403;
        QTest::newRow("give up a running fast")
            << QByteArray("PATCH") << vault << R"({"deleted_at":"2026-01-01T00:00:00Z"})" << 400;
        QTest::newRow("hand it to someone else")
            << QByteArray("PATCH") << vault << R"({"owner_id":"<other>"})" << 403;
        QTest::newRow("change its id") << QByteArray("PATCH") << vault
                                       << R"({"id":"00000000-0000-0000-0000-000000000000"})" << 403;
        QTest::newRow("bad lock status")
            << QByteArray("PATCH") << vault << R"({"lock_status":"open"})" << 400;
        QTest::newRow("overwrite the pin")
            << QByteArray("PATCH") << "/rest/v1/vault_pins?vault_id=eq.<id>"
            << R"({"pin":"0000"})" << 405;
        QTest::newRow("delete the vault") << QByteArray("DELETE") << vault << "" << 405;
        QTest::newRow("pins by pin value")
            << QByteArray("GET") << "/rest/v1/vault_pins?select=pin&pin=eq.9157"
            << "" << 400;
        QTest::newRow("pins through a wider filter")
            << QByteArray("GET") << "/rest/v1/vault_pins?select=pin&vault_id=not.is.null"
            << "" << 400;
        QTest::newRow("pins embedded in vaults")
            << QByteArray("GET") << "/rest/v1/vaults?select=id,vault_pins(pin)"
            << "" << 400;
        QTest::newRow("the pool table") << QByteArray("GET") << "/rest/v1/recovery_accounts"
                                        << "" << 404;
    }
    void requestsFail() {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QString, body);
        QFETCH(int, status);
        const auto reply =
            backend->api.sendRaw(method, substituted(path).toUtf8(), substituted(body).toUtf8(),
                                 {{"Content-Type", "application/json"},
                                  {"apikey", backend->api.anonKey()},
                                  {"Authorization", "Bearer " + owner.accessToken.toUtf8()},
                                  {"Prefer", "return=representation"}});
        QCOMPARE(reply.status, status);
        QVERIFY(!reply.body.contains("9157"));
    }

    void pinReadsGiveNothing_data() {
        QTest::addColumn<QString>("who");
        QTest::newRow("owner, running fast") << "owner";
        QTest::newRow("someone else") << "other";
    }
    void pinReadsGiveNothing() {
        QFETCH(QString, who);
        const auto& user = who == "owner" ? owner : other;
        for (const auto& path :
             {vault::pinPath(vaultId), QByteArray("/rest/v1/vault_pins?select=pin"),
              QByteArray("/rest/v1/vault_pins")}) {
            // None of the owner's fasts has ended, and the other person has none.
            const auto reply = backend->api.send("GET", path, {}, user.accessToken);
            QCOMPARE(reply.status, 200);
            QVERIFY(reply.isArray());
            QCOMPARE(reply.array(), QJsonArray());
            QVERIFY(!reply.body.contains("9157"));
        }
    }

    void secondCreateDoesNotShortenTheFirst() {
        const auto reply = backend->api.send("POST", "/rest/v1/rpc/create_vault",
                                             vault::createBody("9157", 300000), owner.accessToken);
        QCOMPARE(reply.status, 200);
        QVERIFY(reply.object()["id"].toString() != vaultId);
    }

    void sqlFails_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("sqlstate");
        QTest::newRow("move locked_at back")
            << "update public.vaults set locked_at = now() - interval '1 day' where id = '<id>'"
            << "42501";
        QTest::newRow("shorten the fast")
            << "update public.vaults set delay_duration_ms = 300000 where id = '<id>'"
            << "42501";
        QTest::newRow("finish early")
            << "update public.vaults set lock_status = 'unlocked' where id = '<id>'"
            << "23514";
        QTest::newRow("unlock by going back")
            << "update public.vaults set lock_status = 'setup_incomplete' where id = '<id>'"
            << "23514";
        QTest::newRow("give up a running fast")
            << "update public.vaults set deleted_at = now() where id = '<id>'"
            << "23514";
        QTest::newRow("hand it to someone else")
            << "update public.vaults set owner_id = '<other>' where id = '<id>'"
            << "42501";
        QTest::newRow("overwrite the pin")
            << "update public.vault_pins set pin = '0000' where vault_id = '<id>'"
            << "42501";
        QTest::newRow("delete the pin") << "delete from public.vault_pins where vault_id = '<id>'"
                                        << "42501";
        QTest::newRow("delete the vault") << "delete from public.vaults where id = '<id>'"
                                          << "42501";
        QTest::newRow("insert an ended twin")
            << "insert into public.vaults (owner_id, delay_duration_ms, flow_position, "
               "lock_status, locked_at) values (auth.uid(), 300000, 'done', "
               "'retrieval_pending', now() - interval '1 day')"
            << "42501";
        QTest::newRow("insert a pin") << "insert into public.vault_pins (vault_id, pin) "
                                         "values ('<id>', '0000')"
                                      << "42501";
        QTest::newRow("read the pool") << "select password from private.recovery_accounts"
                                       << "42501";
        QTest::newRow("claim the pin mail") << "select * from private.claim_due_pin_mails(10)"
                                            << "42501";
    }
    void sqlFails() {
        QFETCH(QString, sql);
        QFETCH(QString, sqlstate);
        const auto outcome = backend->db.execAsUser(owner.userId, substituted(sql));
        QVERIFY2(!outcome.ok, "the statement went through");
        QCOMPARE(outcome.sqlstate, sqlstate);
    }

    void sqlPinReadsGiveNothing_data() {
        QTest::addColumn<QString>("sql");
        QTest::newRow("the pin row") << "select pin from public.vault_pins where vault_id = '<id>'";
        QTest::newRow("every pin") << "select pin from public.vault_pins";
        QTest::newRow("joined through vaults")
            << "select p.pin from public.vaults v join public.vault_pins p on p.vault_id = v.id "
               "where v.id = '<id>'";
    }
    void sqlPinReadsGiveNothing() {
        QFETCH(QString, sql);
        const auto outcome = backend->db.execAsUser(owner.userId, substituted(sql));
        QVERIFY(outcome.ok);
        QCOMPARE(outcome.rows.size(), 0);
    }
};

QTEST_GUILESS_MAIN(TimeLockTest)
#include "TimeLockTest.moc"
