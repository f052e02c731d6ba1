// The auth endpoints against the real stack (the platform's auth service
// behind the gateway): request and reply shapes, and every refusal the app
// tells apart.
#include "BackendFixture.h"

#include <QDateTime>
#include <QFile>
#include <QtTest>

#include <memory>

using namespace vt::test;

class AuthContractTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<BackendFixture> backend;

    ApiReply verify(const QString& email, const QString& code) const {
        return backend->api.send("POST", "/auth/v1/verify",
                                 QJsonObject{{"email", email}, {"token", code}, {"type", "email"}});
    }
    ApiReply refresh(const QString& refreshToken) const {
        return backend->api.send("POST", "/auth/v1/token?grant_type=refresh_token",
                                 QJsonObject{{"refresh_token", refreshToken}});
    }
    static void expectError(const ApiReply& reply, int status, const QString& errorCode) {
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.object()["code"].toInt(), status);
        QCOMPARE(reply.object()["error_code"].toString(), errorCode);
        QVERIFY(!reply.object()["msg"].toString().isEmpty());
    }
    static QString otherCode(const QString& code) {
        return code == "00000000" ? "00000001" : "00000000";
    }

private slots:
    void initTestCase() {
        backend = std::make_unique<BackendFixture>();
        if (!backend->problem().isEmpty()) {
            QFAIL(qPrintable(backend->problem()));
        }
    }

    void cleanupTestCase() { backend->accounts.releaseRecoveryAccounts(); }

    // The platform's own auth service answers behind the gateway, with its version.
    void healthAnswersFromTheAuthService() {
        const auto reply = backend->api.send("GET", "/auth/v1/health");
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.object()["name"].toString(), "GoTrue");
        QVERIFY(reply.object()["version"].toString().startsWith("v2."));
    }

    void codeMailHoldsEightDigits() {
        const auto email = TestAccounts::uniqueEmail("mail");
        const auto reply = backend->api.send("POST", "/auth/v1/otp",
                                             QJsonObject{{"email", email}, {"create_user", true}});
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.object(), QJsonObject());

        const auto mail = backend->mailbox.take(email, "sign-in code");
        QVERIFY(!mail.isEmpty());
        QCOMPARE(MailboxReader::header(mail, "To"), email);
        QVERIFY(!MailboxReader::header(mail, "Subject").isEmpty());
        QVERIFY(mail.contains("\r\n\r\n"));
        QVERIFY(QRegularExpression("^\\d{8}$").match(MailboxReader::signInCode(mail)).hasMatch());
    }

    void verifyAnswersWithASession() {
        const auto email = TestAccounts::uniqueEmail("session");
        const auto code = backend->accounts.requestCode(email);
        const auto before = QDateTime::currentSecsSinceEpoch();
        const auto reply = verify(email, code);
        QCOMPARE(reply.status, 200);

        const auto session = reply.object();
        QCOMPARE(session["token_type"].toString(), "bearer");
        QCOMPARE(session["expires_in"].toInt(), 3600);
        QVERIFY(session["expires_at"].toInteger() >= before + 3600);
        QVERIFY(session["expires_at"].toInteger() <= QDateTime::currentSecsSinceEpoch() + 3600);
        QVERIFY(!session["refresh_token"].toString().isEmpty());
        const auto user = session["user"].toObject();
        QCOMPARE(user["email"].toString(), email);

        const auto claims = tokenClaims(session["access_token"].toString());
        QCOMPARE(claims["sub"].toString(), user["id"].toString());
        QCOMPARE(claims["role"].toString(), "authenticated");
        QCOMPARE(claims["aud"].toString(), "authenticated");
        QCOMPARE(claims["email"].toString(), email);
        QCOMPARE(claims["exp"].toInteger(), session["expires_at"].toInteger());
        QVERIFY(!claims["session_id"].toString().isEmpty());
    }

    // The app trims what the person typed; the service lower-cases it.
    void addressIsLowerCased() {
        const auto email = TestAccounts::uniqueEmail("case");
        const auto reply =
            backend->api.send("POST", "/auth/v1/otp", QJsonObject{{"email", email.toUpper()}});
        QCOMPARE(reply.status, 200);
        const auto code = MailboxReader::signInCode(backend->mailbox.take(email, "sign-in code"));
        const auto session = verify(email.toUpper(), code);
        QCOMPARE(session.status, 200);
        QCOMPARE(session.object()["user"].toObject()["email"].toString(), email);
    }

    void badAddressesAreRefused_data() {
        QTest::addColumn<QJsonValue>("email");
        QTest::addColumn<QString>("errorCode");
        QTest::newRow("missing") << QJsonValue() << "validation_failed";
        QTest::newRow("empty") << QJsonValue("") << "validation_failed";
        QTest::newRow("no at sign") << QJsonValue("person.example.com") << "validation_failed";
        QTest::newRow("two at signs") << QJsonValue("a@b@example.com") << "validation_failed";
        QTest::newRow("header injection")
            << QJsonValue("a@example.com\r\nBcc: b@example.com") << "validation_failed";
        QTest::newRow("display name")
            << QJsonValue("Person <a@example.com>") << "validation_failed";
        QTest::newRow("padded") << QJsonValue(" a@example.com ") << "validation_failed";
        QTest::newRow("not a string") << QJsonValue(42) << "bad_json";
    }
    void badAddressesAreRefused() {
        QFETCH(QJsonValue, email);
        QFETCH(QString, errorCode);
        QJsonObject body{{"create_user", true}};
        if (!email.isUndefined() && !email.isNull()) {
            body["email"] = email;
        }
        expectError(backend->api.send("POST", "/auth/v1/otp", body), 400, errorCode);
    }

    void wrongCodesAreRefused_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("another number") << "other";
        QTest::newRow("letters") << "letters";
        QTest::newRow("too short") << "short";
        QTest::newRow("right code, other address") << "address";
    }
    void wrongCodesAreRefused() {
        QFETCH(QString, kind);
        const auto email = TestAccounts::uniqueEmail("wrong");
        const auto code = backend->accounts.requestCode(email);
        const QMap<QString, QPair<QString, QString>> attempts = {
            {"other", {email, otherCode(code)}},
            {"letters", {email, "abcdefgh"}},
            {"short", {email, code.left(6)}},
            {"address", {TestAccounts::uniqueEmail("nobody"), code}},
        };
        const auto reply = verify(attempts[kind].first, attempts[kind].second);
        expectError(reply, 403, "otp_expired");
        QCOMPARE(reply.object()["msg"].toString(), "Token has expired or is invalid");
        // A wrong try does not spend the code.
        QCOMPARE(verify(email, code).status, 200);
    }

    void codeWorksOnce() {
        const auto email = TestAccounts::uniqueEmail("once");
        const auto code = backend->accounts.requestCode(email);
        QCOMPARE(verify(email, code).status, 200);
        expectError(verify(email, code), 403, "otp_expired");
    }

    void expiredCodeIsRefused() {
        const auto email = TestAccounts::uniqueEmail("expired");
        const auto code = backend->accounts.requestCode(email);
        // A code lives an hour from its mail.
        QVERIFY(
            backend->db
                .exec("update auth.users set recovery_sent_at = now() - interval '3601 seconds' "
                      "where email = $1",
                      {email})
                .ok);
        expectError(verify(email, code), 403, "otp_expired");
    }

    void secondCodeWithinAMinuteIsRateLimited() {
        const auto email = TestAccounts::uniqueEmail("rate");
        const auto first = backend->accounts.requestCode(email);
        const auto again = backend->api.send("POST", "/auth/v1/otp", QJsonObject{{"email", email}});
        expectError(again, 429, "over_email_send_rate_limit");
        QCOMPARE(backend->mailbox.count(email, "sign-in code"), 0);

        // A minute later a new code replaces the first one. Two codes in a
        // row are equal once in 10^8: then ask again.
        QString second = first;
        for (int attempt = 0; attempt < 3 && second == first; ++attempt) {
            QVERIFY(backend->accounts.ageLastCode(email, 61));
            second = backend->accounts.requestCode(email);
        }
        QVERIFY(!second.isEmpty());
        QVERIFY(second != first);
        expectError(verify(email, first), 403, "otp_expired");
        QCOMPARE(verify(email, second).status, 200);
    }

    void unknownAddressWithoutSignUpIsRefused() {
        const auto reply = backend->api.send(
            "POST", "/auth/v1/otp",
            QJsonObject{{"email", TestAccounts::uniqueEmail("nosignup")}, {"create_user", false}});
        expectError(reply, 422, "otp_disabled");
    }

    void refreshRotatesAndTakesBackTheTokenRotatedLast() {
        const auto user = backend->accounts.signIn("rotate");
        QVERIFY(user.signedIn());
        const auto sessionId = tokenClaims(user.accessToken)["session_id"].toString();
        QVERIFY(!sessionId.isEmpty());

        const auto renewed = refresh(user.refreshToken);
        QCOMPARE(renewed.status, 200);
        const auto session = renewed.object();
        const auto second = session["refresh_token"].toString();
        QVERIFY(!second.isEmpty() && second != user.refreshToken);
        QCOMPARE(session["user"].toObject()["id"].toString(), user.userId);
        QCOMPARE(tokenClaims(session["access_token"].toString())["session_id"].toString(),
                 sessionId);
        QCOMPARE(
            backend->api.send("GET", vaultLatest(), {}, session["access_token"].toString()).status,
            200);

        // The reply was lost: the token rotated last still renews the same
        // session, and hands back the active token.
        const auto again = refresh(user.refreshToken);
        QCOMPARE(again.status, 200);
        QCOMPARE(again.object()["refresh_token"].toString(), second);
        QCOMPARE(tokenClaims(again.object()["access_token"].toString())["session_id"].toString(),
                 sessionId);
        const auto third = refresh(second).object()["refresh_token"].toString();
        QVERIFY(!third.isEmpty() && third != second);
        // Any rotated token within the reuse interval renews too.
        const auto withinInterval = refresh(user.refreshToken);
        QCOMPARE(withinInterval.status, 200);
        QVERIFY(!withinInterval.object()["refresh_token"].toString().isEmpty());
        // Every rotated token of a live session is kept, so that a replay of
        // any of them is recognised.
        const auto kept = backend->db.exec(
            "select count(*) from auth.refresh_tokens where session_id = $1::uuid", {sessionId});
        QVERIFY(kept.ok);
        QCOMPARE(kept.rows.value(0).value(0), "4");
    }

    // A token rotated two or more times ago, presented after the reuse
    // interval, is a replay: refused as already used, and every token of the
    // session is revoked; once the interval has passed the active one too is
    // refused. The session's access tokens live on until they expire.
    void replayedOldTokenEndsTheSession_data() {
        QTest::addColumn<int>("rotationsSince");
        QTest::newRow("two rotations old") << 2;
        QTest::newRow("five rotations old") << 5;
    }
    void replayedOldTokenEndsTheSession() {
        QFETCH(int, rotationsSince);
        const auto user = backend->accounts.signIn("replay");
        QVERIFY(user.signedIn());
        const auto sessionId = tokenClaims(user.accessToken)["session_id"].toString();
        QString active = user.refreshToken;
        QString accessToken = user.accessToken;
        for (int i = 0; i < rotationsSince; ++i) {
            const auto renewed = refresh(active);
            QCOMPARE(renewed.status, 200);
            active = renewed.object()["refresh_token"].toString();
            accessToken = renewed.object()["access_token"].toString();
        }
        QVERIFY(backend->db
                    .exec("update auth.refresh_tokens set updated_at = updated_at - "
                          "interval '11 seconds' where session_id = $1::uuid and revoked",
                          {sessionId})
                    .ok);

        expectError(refresh(user.refreshToken), 400, "refresh_token_already_used");
        const auto live = backend->db.exec(
            "select count(*) from auth.refresh_tokens where session_id = $1::uuid and not revoked",
            {sessionId});
        QVERIFY(live.ok);
        QCOMPARE(live.rows.value(0).value(0), "0");
        QVERIFY(backend->db
                    .exec("update auth.refresh_tokens set updated_at = updated_at - "
                          "interval '11 seconds' where session_id = $1::uuid",
                          {sessionId})
                    .ok);
        expectError(refresh(active), 400, "refresh_token_already_used");
        QCOMPARE(backend->api.send("GET", "/auth/v1/user", {}, accessToken).status, 200);
    }

    void rotatedTokenAfterTheIntervalIsRefusedUnlessLast() {
        const auto user = backend->accounts.signIn("rotate-late");
        QVERIFY(user.signedIn());
        const auto sessionId = tokenClaims(user.accessToken)["session_id"].toString();
        const auto renewed = refresh(user.refreshToken);
        QCOMPARE(renewed.status, 200);
        QVERIFY(backend->db
                    .exec("update auth.refresh_tokens set updated_at = updated_at - "
                          "interval '1 hour' where session_id = $1::uuid and revoked",
                          {sessionId})
                    .ok);
        // Rotated an hour ago, but still the one rotated last.
        const auto late = refresh(user.refreshToken);
        QCOMPARE(late.status, 200);
        QVERIFY(!late.object()["refresh_token"].toString().isEmpty());
    }

    void userEndpointAnswersForALiveSession() {
        const auto user = backend->accounts.signIn("whoami");
        QVERIFY(user.signedIn());
        const auto reply = backend->api.send("GET", "/auth/v1/user", {}, user.accessToken);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.object()["id"].toString(), user.userId);
        QCOMPARE(reply.object()["email"].toString(), user.email);
        QCOMPARE(reply.object()["aud"].toString(), "authenticated");

        // Without a user token the bearer is the anon key.
        expectError(backend->api.send("GET", "/auth/v1/user"), 403, "bad_jwt");
        QCOMPARE(
            backend->api.send("POST", "/auth/v1/logout", QJsonObject{}, user.accessToken).status,
            204);
        expectError(backend->api.send("GET", "/auth/v1/user", {}, user.accessToken), 403,
                    "session_not_found");
    }

    void errorsFollowTheRequestedApiVersion_data() {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<bool>("current");
        QTest::newRow("none") << QByteArray() << false;
        QTest::newRow("2024-01-01") << QByteArray("2024-01-01") << true;
        QTest::newRow("older") << QByteArray("2023-06-01") << false;
    }
    void errorsFollowTheRequestedApiVersion() {
        QFETCH(QByteArray, version);
        QFETCH(bool, current);
        Headers headers = {{"Content-Type", "application/json"},
                           {"apikey", backend->api.anonKey()},
                           {"Authorization", "Bearer " + backend->api.anonKey()}};
        if (!version.isEmpty()) {
            headers.append({"X-Supabase-Api-Version", version});
        }
        const auto reply = backend->api.sendRaw("POST", "/auth/v1/verify",
                                                R"({"email":"x@example.com","token":"12345678",)"
                                                R"("type":"email"})",
                                                headers);
        QCOMPARE(reply.status, 403);
        const auto body = reply.object();
        if (current) {
            QCOMPARE(body["code"].toString(), "otp_expired");
            QCOMPARE(body["message"].toString(), "Token has expired or is invalid");
            QVERIFY(!body.contains("error_code"));
        } else {
            QCOMPARE(body["code"].toInt(), 403);
            QCOMPARE(body["error_code"].toString(), "otp_expired");
        }
    }

    void unknownRefreshTokenIsRefused_data() {
        QTest::addColumn<QString>("token");
        QTest::newRow("made up") << "not-a-token-anyone-was-given";
        QTest::newRow("empty") << "";
    }
    void unknownRefreshTokenIsRefused() {
        QFETCH(QString, token);
        const auto reply = refresh(token);
        QCOMPARE(reply.status, 400);
        QVERIFY(!reply.object()["error_code"].toString().isEmpty());
    }

    void otherGrantTypesAreRefused() {
        const auto reply = backend->api.send("POST", "/auth/v1/token?grant_type=password",
                                             QJsonObject{{"email", "a@example.com"}});
        QCOMPARE(reply.status, 400);
    }

    void logoutEndsSessions_data() {
        QTest::addColumn<QByteArray>("scope");
        QTest::addColumn<bool>("otherSessionSurvives");
        QTest::newRow("default (global)") << QByteArray() << false;
        QTest::newRow("local") << QByteArray("?scope=local") << true;
    }
    void logoutEndsSessions() {
        QFETCH(QByteArray, scope);
        QFETCH(bool, otherSessionSurvives);
        const auto user = backend->accounts.signIn("logout");
        QVERIFY(user.signedIn());
        // A second session of the same person, on another device, a minute later.
        QVERIFY(backend->accounts.ageLastCode(user.email, 61));
        const auto code = backend->accounts.requestCode(user.email);
        const auto other = verify(user.email, code).object()["refresh_token"].toString();
        QVERIFY(!other.isEmpty());

        const auto reply =
            backend->api.send("POST", "/auth/v1/logout" + scope, QJsonObject{}, user.accessToken);
        QCOMPARE(reply.status, 204);
        QVERIFY(reply.body.isEmpty());
        expectError(refresh(user.refreshToken), 400, "refresh_token_not_found");
        QCOMPARE(refresh(other).status, otherSessionSurvives ? 200 : 400);
    }

    void logoutNeedsASignedInToken() {
        // Without a user token the bearer is the anon key.
        QCOMPARE(backend->api.send("POST", "/auth/v1/logout", QJsonObject{}).status, 403);
        const auto noBearer = backend->api.sendRaw(
            "POST", "/auth/v1/logout", "{}",
            {{"Content-Type", "application/json"}, {"apikey", backend->api.anonKey()}});
        QCOMPARE(noBearer.status, 401);
    }

    void apiKeyIsRequired_data() {
        QTest::addColumn<QByteArray>("apikey");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << QByteArray() << "No API key found in request";
        QTest::newRow("forged") << QByteArray("eyJhbGciOiJIUzI1NiJ9.e30.c2lnbmF0dXJl")
                                << "Invalid API key";
    }
    void apiKeyIsRequired() {
        QFETCH(QByteArray, apikey);
        QFETCH(QString, message);
        Headers headers = {{"Content-Type", "application/json"}};
        if (!apikey.isEmpty()) {
            headers.append({"apikey", apikey});
        }
        const auto reply = backend->api.sendRaw(
            "POST", "/auth/v1/otp",
            QJsonDocument(QJsonObject{{"email", TestAccounts::uniqueEmail("key")}}).toJson(),
            headers);
        QCOMPARE(reply.status, 401);
        QCOMPARE(reply.object()["message"].toString(), message);
        // The refused request's body was consumed: the kept-alive
        // connection still carries the next request.
        const auto next = backend->api.send(
            "POST", "/auth/v1/otp", QJsonObject{{"email", TestAccounts::uniqueEmail("next")}});
        QCOMPARE(next.status, 200);
    }

    // A project may have only the new publishable key: it stands for the
    // anon role, alone in apikey or as the bearer too, and a signed-in
    // person's token goes with it as usual.
    void publishableKeySignsInAndStarts() {
        const auto key = backend->env.value("SUPABASE_PUBLISHABLE_KEY").toUtf8();
        QVERIFY(key.startsWith("sb_publishable_"));
        const Headers keyOnly = {{"Content-Type", "application/json"}, {"apikey", key}};
        const auto email = TestAccounts::uniqueEmail("publishable");
        QCOMPARE(
            backend->api
                .sendRaw(
                    "POST", "/auth/v1/otp",
                    QJsonDocument(QJsonObject{{"email", email}, {"create_user", true}}).toJson(),
                    keyOnly)
                .status,
            200);
        const auto code = MailboxReader::signInCode(backend->mailbox.take(email, "sign-in code"));
        const auto session = backend->api.sendRaw(
            "POST", "/auth/v1/verify",
            QJsonDocument(QJsonObject{{"email", email}, {"token", code}, {"type", "email"}})
                .toJson(),
            keyOnly);
        QCOMPARE(session.status, 200);
        const auto token = session.object()["access_token"].toString().toUtf8();
        const auto userId = session.object()["user"].toObject()["id"].toString();
        QVERIFY(!token.isEmpty());

        auto signedIn = keyOnly;
        signedIn.append({"Authorization", "Bearer " + token});
        const auto start = backend->api.sendRaw("POST", "/functions/v1/start-fast",
                                                R"({"delay_duration_ms": 600000})", signedIn);
        backend->db.exec("update private.recovery_accounts set reserved_by = null, "
                         "reserved_until = null where reserved_by = $1::uuid",
                         {userId});
        QCOMPARE(start.status, 200);
        QVERIFY(!start.object()["recovery"].toObject()["email"].toString().isEmpty());
        QCOMPARE(backend->api.sendRaw("GET", vaultLatest(), {}, signedIn).status, 200);

        // Without a session there is no Start: the key is no JWT, which the
        // functions' gateway asks for.
        auto asBearer = keyOnly;
        asBearer.append({"Authorization", "Bearer " + key});
        for (const auto& headers : {keyOnly, asBearer}) {
            const auto anonymous = backend->api.sendRaw(
                "POST", "/functions/v1/start-fast", R"({"delay_duration_ms": 600000})", headers);
            QCOMPARE(anonymous.status, 401);
            QCOMPARE(anonymous.object()["code"].toInt(), 401);
        }
        // A key of the same form that is not the project's is refused.
        const auto forged = backend->api.sendRaw(
            "POST", "/auth/v1/otp", QJsonDocument(QJsonObject{{"email", email}}).toJson(),
            {{"Content-Type", "application/json"},
             {"apikey", "sb_publishable_" + QByteArray(32, 'A')}});
        QCOMPARE(forged.status, 401);
    }

    void userTokenIsNoApiKey() {
        const auto user = backend->accounts.signIn("apikey");
        QVERIFY(user.signedIn());
        const auto reply =
            backend->api.sendRaw("GET", vaultLatest(), {},
                                 {{"apikey", user.accessToken.toUtf8()},
                                  {"Authorization", "Bearer " + user.accessToken.toUtf8()}});
        QCOMPARE(reply.status, 401);
    }

    // The auth tables have the hosted auth service's shape in every column
    // that the migrations or the stand-in touch, so that SQL written against
    // one runs against the other.
    void authTablesHaveTheHostedShape_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("nullable");
        QTest::addColumn<QString>("defaultValue");
        const auto row = [](const char* table, const char* column, const char* type,
                            const char* nullable, const char* defaultValue = "") {
            QTest::addRow("%s.%s", table, column)
                << table << column << type << nullable << defaultValue;
        };
        row("users", "id", "uuid", "NO");
        row("users", "email", "character varying(255)", "YES");
        row("users", "aud", "character varying(255)", "YES");
        row("users", "role", "character varying(255)", "YES");
        row("users", "email_confirmed_at", "timestamp with time zone", "YES");
        row("users", "last_sign_in_at", "timestamp with time zone", "YES");
        row("users", "raw_app_meta_data", "jsonb", "YES");
        row("users", "created_at", "timestamp with time zone", "YES");
        row("users", "updated_at", "timestamp with time zone", "YES");
        row("users", "confirmed_at", "timestamp with time zone", "YES");
        row("users", "is_sso_user", "boolean", "NO", "false");
        row("users", "is_anonymous", "boolean", "NO", "false");
        row("sessions", "id", "uuid", "NO");
        row("sessions", "user_id", "uuid", "NO");
        row("sessions", "created_at", "timestamp with time zone", "YES");
        row("sessions", "updated_at", "timestamp with time zone", "YES");
        row("refresh_tokens", "id", "bigint", "NO",
            "nextval('auth.refresh_tokens_id_seq'::regclass)");
        row("refresh_tokens", "token", "character varying(255)", "YES");
        row("refresh_tokens", "user_id", "character varying(255)", "YES");
        row("refresh_tokens", "revoked", "boolean", "YES");
        row("refresh_tokens", "parent", "character varying(255)", "YES");
        row("refresh_tokens", "session_id", "uuid", "YES");
        row("refresh_tokens", "created_at", "timestamp with time zone", "YES");
        row("refresh_tokens", "updated_at", "timestamp with time zone", "YES");
    }
    void authTablesHaveTheHostedShape() {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, type);
        QFETCH(QString, nullable);
        QFETCH(QString, defaultValue);
        const auto found = backend->db.exec(
            "select format_type(a.atttypid, a.atttypmod), "
            "case when a.attnotnull then 'NO' else 'YES' end, "
            "coalesce(pg_get_expr(d.adbin, d.adrelid), '') "
            "from pg_attribute a left join pg_attrdef d "
            "on d.adrelid = a.attrelid and d.adnum = a.attnum and a.attgenerated = '' "
            "where a.attrelid = ('auth.' || $1)::regclass and a.attname = $2 "
            "and not a.attisdropped",
            {table, column});
        QVERIFY(found.ok);
        QCOMPARE(found.rows.size(), 1);
        QCOMPARE(found.rows[0], QStringList({type, nullable, defaultValue}));
    }

    void emailIsUniqueAmongNonSsoUsersOnly() {
        const auto index =
            backend->db.exec("select pg_get_indexdef('auth.users_email_partial_key'::regclass)");
        QVERIFY(index.ok);
        QVERIFY(index.rows.value(0).value(0).contains("UNIQUE INDEX"));
        QVERIFY(index.rows.value(0).value(0).contains("WHERE (is_sso_user = false)"));
    }

    // Codes and tokens go to the mail file and the reply only, never a log.
    void secretsStayOutOfTheLogs() {
        const auto email = TestAccounts::uniqueEmail("logs");
        const auto code = backend->accounts.requestCode(email);
        verify(email, otherCode(code));
        const auto session = verify(email, code).object();
        const auto refreshToken = session["refresh_token"].toString();
        refresh(refreshToken);
        refresh(refreshToken);

        for (const auto* name : {"/server.log", "/auth.log"}) {
            QFile log(backend->env.backendDir() + name);
            QVERIFY(log.open(QIODevice::ReadOnly));
            const auto logged = log.readAll();
            QVERIFY2(!logged.contains(code.toUtf8()), name);
            QVERIFY2(!logged.contains(refreshToken.toUtf8()), name);
        }
        // The service keeps codes as hashes only (its refresh tokens it keeps as
        // they are, as on a hosted project).
        const auto codes = backend->db.exec(
            "select count(*) from auth.one_time_tokens where strpos(token_hash, $1) > 0", {code});
        QVERIFY(codes.ok);
        QCOMPARE(codes.rows.value(0).value(0), "0");
    }

private:
    static QByteArray vaultLatest() {
        return "/rest/v1/vaults?select=id&deleted_at=is.null&locked_at=not.is.null"
               "&order=locked_at.desc&limit=1";
    }
};

QTEST_GUILESS_MAIN(AuthContractTest)
#include "AuthContractTest.moc"
