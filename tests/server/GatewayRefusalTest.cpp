// What the gateway refuses before or instead of the database: request
// shapes outside the app's, and tokens that are missing, forged, expired or
// of another role. Errors come in PostgREST's form (REST) or the edge
// function's (start-fast).
#include "BackendFixture.h"
#include "VaultSteps.h"

#include <QDateTime>
#include <QtTest>

#include <memory>

using namespace vt::test;

class GatewayRefusalTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<BackendFixture> backend;
    TestUser alice;

private slots:
    void initTestCase() {
        backend = std::make_unique<BackendFixture>();
        if (!backend->problem().isEmpty()) {
            QFAIL(qPrintable(backend->problem()));
        }
        alice = backend->accounts.signIn("refusals");
        QVERIFY(alice.signedIn());
    }

    void gatewayRefusesOtherShapes_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        const QByteArray vaults = "/rest/v1/vaults";
        QTest::newRow("unknown table") << QByteArray("GET") << QByteArray("/rest/v1/users")
                                       << QByteArray() << 404 << "PGRST205";
        QTest::newRow("pool table") << QByteArray("GET") << QByteArray("/rest/v1/recovery_accounts")
                                    << QByteArray() << 404 << "PGRST205";
        QTest::newRow("unknown column")
            << QByteArray("GET") << vaults + "?select=secret" << QByteArray() << 400 << "42703";
        QTest::newRow("owner column") << QByteArray("GET") << vaults + "?select=owner_id"
                                      << QByteArray() << 400 << "PGRST100";
        QTest::newRow("embedding") << QByteArray("GET") << vaults + "?select=id,vault_pins(pin)"
                                   << QByteArray() << 400 << "PGRST100";
        QTest::newRow("other operator")
            << QByteArray("GET") << vaults + "?name=like.*" << QByteArray() << 400 << "PGRST100";
        QTest::newRow("or filter") << QByteArray("GET") << vaults + "?or=(id.eq.1,id.eq.2)"
                                   << QByteArray() << 400 << "42703";
        QTest::newRow("filter on pin")
            << QByteArray("GET") << QByteArray("/rest/v1/vault_pins?pin=eq.1234") << QByteArray()
            << 400 << "PGRST100";
        QTest::newRow("ascending order") << QByteArray("GET") << vaults + "?order=locked_at.asc"
                                         << QByteArray() << 400 << "PGRST100";
        QTest::newRow("bad limit")
            << QByteArray("GET") << vaults + "?limit=-1" << QByteArray() << 400 << "PGRST100";
        QTest::newRow("select twice") << QByteArray("GET") << vaults + "?select=id&select=name"
                                      << QByteArray() << 400 << "PGRST100";
        QTest::newRow("bad id") << QByteArray("GET") << vaults + "?id=eq.not-a-uuid" << QByteArray()
                                << 400 << "22P02";
        QTest::newRow("insert") << QByteArray("POST") << vaults << QByteArray("{}") << 405
                                << "PGRST117";
        QTest::newRow("delete") << QByteArray("DELETE") << vaults + "?id=eq.x" << QByteArray()
                                << 405 << "PGRST117";
        QTest::newRow("patch pins")
            << QByteArray("PATCH") << QByteArray("/rest/v1/vault_pins?vault_id=eq.x")
            << QByteArray("{\"pin\":\"0000\"}") << 405 << "PGRST117";
        QTest::newRow("unknown body column")
            << QByteArray("PATCH") << vaults + "?id=eq.x" << QByteArray("{\"pin\":\"0000\"}") << 400
            << "PGRST204";
        QTest::newRow("update without a filter")
            << QByteArray("PATCH") << vaults << QByteArray("{\"note\":\"all\"}") << 400 << "21000";
        QTest::newRow("body not an object")
            << QByteArray("PATCH") << vaults + "?id=eq.x" << QByteArray("[1]") << 400 << "PGRST102";
        QTest::newRow("unknown procedure")
            << QByteArray("POST") << QByteArray("/rest/v1/rpc/claim_due_pin_mails")
            << QByteArray("{\"p_limit\":10}") << 404 << "PGRST202";
        QTest::newRow("missing argument")
            << QByteArray("POST") << QByteArray("/rest/v1/rpc/create_vault")
            << QByteArray("{\"p_name\":\"x\",\"p_pin\":\"1234\"}") << 404 << "PGRST202";
    }
    void gatewayRefusesOtherShapes() {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, code);
        const auto reply =
            backend->api.sendRaw(method, path, body,
                                 {{"Content-Type", "application/json"},
                                  {"apikey", backend->api.anonKey()},
                                  {"Authorization", "Bearer " + alice.accessToken.toUtf8()}});
        QCOMPARE(reply.status, status);
        const auto error = reply.object();
        QCOMPARE(error["code"].toString(), code);
        QVERIFY(error.contains("details") && error.contains("hint"));
        QVERIFY(!error["message"].toString().isEmpty());
    }

    void badTokensAreRefused_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("restCode");
        // Whether the functions' gateway refuses it (a JWT of another key, or
        // none) or lets it through to the function, which refuses it itself.
        QTest::addColumn<bool>("gatewayRefuses");
        QTest::newRow("anon key only") << "anon"
                                       << "42501" << false;
        QTest::newRow("forged signature") << "forged"
                                          << "PGRST301" << true;
        QTest::newRow("expired") << "expired"
                                 << "PGRST303" << true;
        QTest::newRow("unsigned") << "none"
                                  << "PGRST301" << true;
        QTest::newRow("service role") << "service"
                                      << "PGRST301" << false;
    }
    void badTokensAreRefused() {
        QFETCH(QString, kind);
        QFETCH(QString, restCode);
        QFETCH(bool, gatewayRefuses);
        const auto secret = backend->env.jwtSecret();
        const auto now = QDateTime::currentSecsSinceEpoch();
        QJsonObject claims{{"sub", alice.userId},
                           {"role", "authenticated"},
                           {"aud", "authenticated"},
                           {"exp", now + 600}};
        QByteArray token;
        if (kind == "forged") {
            token = mintToken(claims, "not the server's secret, but long enough to pass");
        } else if (kind == "expired") {
            claims["exp"] = now - 10;
            token = mintToken(claims, secret);
        } else if (kind == "none") {
            const auto valid = mintToken(claims, secret).split('.');
            token = QByteArray(R"({"alg":"none"})")
                        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals) +
                    "." + valid[1] + ".";
        } else if (kind == "service") {
            claims["role"] = "service_role";
            token = mintToken(claims, secret);
        }

        const auto rest =
            backend->api.send("GET", vault::latestPath(), {}, QString::fromUtf8(token));
        QCOMPARE(rest.status, 401);
        QCOMPARE(rest.object()["code"].toString(), restCode);
        if (kind == "expired") {
            QCOMPARE(rest.object()["message"].toString(), "JWT expired");
        }
        const auto function =
            backend->api.send("POST", "/functions/v1/start-fast",
                              QJsonObject{{"delay_duration_ms", 600000}}, QString::fromUtf8(token));
        QCOMPARE(function.status, 401);
        if (gatewayRefuses) {
            QCOMPARE(function.object()["message"].toString(), "Invalid JWT");
            return;
        }
        QVERIFY(!function.object()["error_code"].toString().isEmpty());
        QVERIFY(!function.object()["msg"].toString().isEmpty());
    }
};

QTEST_GUILESS_MAIN(GatewayRefusalTest)
#include "GatewayRefusalTest.moc"
