#include "account/Auth.h"
#include "account/MemoryStore.h"
#include "backend/DecodingError.h"
#include "support/EventLoop.h"
#include "support/ScriptedTransport.h"
#include "support/VirtualClock.h"

#include <QJsonDocument>
#include <QtTest>

#include <memory>

using namespace vt;
using namespace std::chrono_literals;
using Kind = Auth::StateKind;
using Failure = Supabase::Failure;

namespace {

QByteArray tokenReply(const QString& access, const QString& refresh, double expiresIn,
                      const QString& email = QString()) {
    QJsonObject user;
    if (!email.isNull())
        user.insert("email", email);
    return QJsonDocument(QJsonObject{{"access_token", access},
                                     {"refresh_token", refresh},
                                     {"expires_in", expiresIn},
                                     {"token_type", "bearer"},
                                     {"user", user}})
        .toJson(QJsonDocument::Compact);
}

// One Auth with everything it talks to, and the states it went through.
struct Rig {
    test::VirtualClock clock;
    test::ScriptedTransport transport;
    Supabase supabase{transport, "https://backend.test", "anon"};
    MemoryStore store;
    std::unique_ptr<Auth> auth;
    QList<Kind> states;

    void storeSession(qint64 secondsLeft, const QString& refresh = "refresh-1") {
        const Session session{"access-1", refresh, clock.now().addSecs(secondsLeft),
                              "me@example.com"};
        store.save(session.toStoredForm(), Auth::kAccount);
    }
    void start() {
        auth = std::make_unique<Auth>(supabase, store, clock);
        QObject::connect(auth.get(), &Auth::stateChanged,
                         [this] { states.append(auth->stateKind()); });
        test::settle();
    }
    [[nodiscard]] std::optional<Session> stored() {
        const auto bytes = store.load(Auth::kAccount);
        return bytes ? Session::fromStoredForm(*bytes) : std::nullopt;
    }
    [[nodiscard]] QString lastPath() const {
        return transport.lastSent().url.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority);
    }
};

} // namespace

class AuthTest : public QObject {
    Q_OBJECT
private slots:
    void restoreAtLaunch_data() {
        QTest::addColumn<qint64>("secondsLeft");
        QTest::addColumn<bool>("renews");
        QTest::newRow("61 s left is used as is") << qint64(61) << false;
        QTest::newRow("60 s left is renewed") << qint64(60) << true;
        QTest::newRow("expired is renewed") << qint64(-3600) << true;
    }
    void restoreAtLaunch() {
        QFETCH(qint64, secondsLeft);
        QFETCH(bool, renews);
        Rig rig;
        rig.storeSession(secondsLeft);
        rig.start();
        QCOMPARE(rig.auth->state(), Auth::State(Auth::SignedIn{"me@example.com"}));
        QCOMPARE(rig.transport.sent.size(), size_t(renews ? 1 : 0));
        if (!renews)
            return;
        QCOMPARE(rig.lastPath(), QStringLiteral("/auth/v1/token?grant_type=refresh_token"));
        QCOMPARE(rig.transport.lastBody(), (QJsonObject{{"refresh_token", "refresh-1"}}));
        QCOMPARE(rig.transport.lastSent().header("Authorization"), QByteArray("Bearer anon"));
        rig.transport.reply(200, tokenReply("access-2", "refresh-2", 3600));
        test::settle();
        QCOMPARE(rig.auth->session()->accessToken, QStringLiteral("access-2"));
        QCOMPARE(rig.stored()->refreshToken, QStringLiteral("refresh-2"));
        QCOMPARE(rig.stored()->expiresAt, rig.clock.now().addSecs(3600));
        // A missing e-mail in the reply keeps the session's own.
        QCOMPARE(rig.auth->email(), QStringLiteral("me@example.com"));
    }

    void restoreWithoutUsableItem_data() {
        QTest::addColumn<QByteArray>("item");
        QTest::newRow("nothing stored") << QByteArray();
        QTest::newRow("not the stored form") << QByteArray("{\"token\":1}");
    }
    void restoreWithoutUsableItem() {
        QFETCH(QByteArray, item);
        Rig rig;
        if (!item.isEmpty())
            rig.store.save(item, Auth::kAccount);
        QCOMPARE(Auth(rig.supabase, rig.store, rig.clock).stateKind(), Kind::Loading);
        rig.start();
        QCOMPARE(rig.states, QList<Kind>{Kind::SignedOut});
        QVERIFY(rig.transport.sent.empty());
        // The unreadable item stays until the next save or sign-out.
        QCOMPARE(rig.store.load(Auth::kAccount).has_value(), !item.isEmpty());
    }

    void offlineAtLaunchKeepsTheStaleSession() {
        Rig rig;
        rig.storeSession(-10);
        rig.start();
        rig.transport.failTransfer();
        test::settle();
        QCOMPARE(rig.states, QList<Kind>{Kind::SignedIn});
        QVERIFY(rig.stored());

        // The first vault call tries again and reports offline.
        auto token = rig.auth->accessToken();
        test::settle();
        QCOMPARE(rig.transport.sent.size(), size_t(2));
        rig.transport.failTransfer();
        test::settle();
        QCOMPARE(test::failureOf<Failure>(token), Supabase::offline());
        QCOMPARE(rig.auth->stateKind(), Kind::SignedIn);
    }

    void refreshFailures_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("signsOut");
        QTest::newRow("400 dead token") << 400 << true;
        QTest::newRow("401") << 401 << true;
        QTest::newRow("403") << 403 << true;
        QTest::newRow("499") << 499 << true;
        QTest::newRow("408 keeps") << 408 << false;
        QTest::newRow("429 keeps") << 429 << false;
        QTest::newRow("500 keeps") << 500 << false;
        QTest::newRow("302 keeps") << 302 << false;
    }
    void refreshFailures() {
        QFETCH(int, status);
        QFETCH(bool, signsOut);
        Rig rig;
        rig.storeSession(30);
        rig.start();
        auto token = rig.auth->accessToken(); // joins the launch-time refresh
        test::settle();
        QCOMPARE(rig.transport.sent.size(), size_t(1));
        rig.transport.reply(
            status,
            "{\"error_code\":\"refresh_token_not_found\",\"msg\":\"Invalid Refresh Token\"}");
        test::settle();

        const auto failure = test::failureOf<Failure>(token);
        QVERIFY(failure);
        QCOMPARE(failure->status, status);
        QCOMPARE(failure->code, QStringLiteral("refresh_token_not_found"));
        if (signsOut) {
            QCOMPARE(rig.states, (QList<Kind>{Kind::SignedIn, Kind::SignedOut}));
            QCOMPARE(rig.store.load(Auth::kAccount), std::nullopt);
            // The logout goes out with the old token, not awaited.
            QCOMPARE(rig.transport.sent.size(), size_t(2));
            QCOMPARE(rig.lastPath(), QStringLiteral("/auth/v1/logout"));
            QCOMPARE(rig.transport.lastSent().header("Authorization"),
                     QByteArray("Bearer access-1"));
            QCOMPARE(rig.transport.lastSent().body, std::optional<QByteArray>("{}"));
        } else {
            QCOMPARE(rig.states, QList<Kind>{Kind::SignedIn});
            QCOMPARE(rig.auth->session()->accessToken, QStringLiteral("access-1"));
            QVERIFY(rig.stored());
        }
    }

    void concurrentCallersShareOneRefresh() {
        Rig rig;
        rig.storeSession(3600);
        rig.start();
        rig.clock.advance(3550s);
        auto a = rig.auth->accessToken();
        auto b = rig.auth->accessToken();
        auto c = rig.auth->accessToken();
        test::settle();
        QCOMPARE(rig.transport.sent.size(), size_t(1));
        rig.transport.reply(200, tokenReply("access-2", "refresh-2", 3600, "me@example.com"));
        test::settle();
        for (const auto* task : {&a, &b, &c})
            QCOMPARE(task->result(), QStringLiteral("access-2"));
        QCOMPARE(rig.states, (QList<Kind>{Kind::SignedIn, Kind::SignedIn}));
        // Fresh again: no further request.
        QCOMPARE(test::waitFor(rig.auth->accessToken()), QStringLiteral("access-2"));
        QCOMPARE(rig.transport.sent.size(), size_t(1));
    }

    void undecodableRefreshKeepsSession() {
        Rig rig;
        rig.storeSession(10);
        rig.start();
        auto token = rig.auth->accessToken();
        rig.transport.reply(200, "{\"access_token\":\"x\"}");
        test::settle();
        QVERIFY(test::failureOf<DecodingError>(token));
        QCOMPARE(rig.auth->session()->accessToken, QStringLiteral("access-1"));
        QCOMPARE(rig.stored()->accessToken, QStringLiteral("access-1"));
    }

    void verifySignsIn_data() {
        QTest::addColumn<QString>("replyEmail");
        QTest::addColumn<QString>("expected");
        QTest::newRow("server's address") << "Typed@Example.com"
                                          << "Typed@Example.com";
        QTest::newRow("no user email: the typed one") << QString() << " typed@example.com";
    }
    void verifySignsIn() {
        QFETCH(QString, replyEmail);
        QFETCH(QString, expected);
        Rig rig;
        rig.start();
        auto verify = rig.auth->verify(" typed@example.com", "01234567");
        QCOMPARE(rig.lastPath(), QStringLiteral("/auth/v1/verify"));
        QCOMPARE(rig.transport.lastBody(),
                 (QJsonObject{
                     {"email", " typed@example.com"}, {"token", "01234567"}, {"type", "email"}}));
        rig.transport.reply(200, tokenReply("access-9", "refresh-9", 3600, replyEmail));
        test::settle();
        QVERIFY(verify.isDone() && !verify.failed());
        QCOMPARE(rig.auth->state(), Auth::State(Auth::SignedIn{expected}));
        QCOMPARE(rig.stored(),
                 (Session{"access-9", "refresh-9", rig.clock.now().addSecs(3600), expected}));
    }

    void failedVerifyChangesNothing() {
        Rig rig;
        rig.start();
        auto wrong = rig.auth->verify("a@b.co", "00000000");
        rig.transport.reply(403, "{\"code\":403,\"error_code\":\"otp_expired\",\"msg\":\"Token has "
                                 "expired or is invalid\"}");
        auto garbage = rig.auth->verify("a@b.co", "00000000");
        rig.transport.reply(200, "not json");
        test::settle();
        QCOMPARE(test::failureOf<Failure>(wrong)->message,
                 QStringLiteral("Token has expired or is invalid"));
        QVERIFY(test::failureOf<DecodingError>(garbage));
        QCOMPARE(rig.states, QList<Kind>{Kind::SignedOut});
        QCOMPARE(rig.store.size(), 0);
    }

    void sendCodeSendsTheAddressUnchanged() {
        Rig rig;
        rig.start();
        auto send = rig.auth->sendCode("  Me@Example.com ");
        QCOMPARE(rig.lastPath(), QStringLiteral("/auth/v1/otp"));
        QCOMPARE(rig.transport.lastBody(),
                 (QJsonObject{{"email", "  Me@Example.com "}, {"create_user", true}}));
        rig.transport.reply(429,
                            "{\"error_code\":\"over_email_send_rate_limit\",\"msg\":\"wait\"}");
        test::settle();
        QCOMPARE(test::failureOf<Failure>(send)->code,
                 QStringLiteral("over_email_send_rate_limit"));
        QCOMPARE(rig.states, QList<Kind>{Kind::SignedOut});
    }

    void accessTokenWhileSignedOut() {
        Rig rig;
        rig.start();
        auto token = rig.auth->accessToken();
        QCOMPARE(*test::failureOf<Failure>(token), Failure(401, "not_signed_in", "Sign in first."));
    }

    void signOutWhileSignedOutSendsNothing() {
        Rig rig;
        rig.store.save("junk", Auth::kAccount);
        rig.start();
        rig.auth->signOut();
        test::settle();
        QVERIFY(rig.transport.sent.empty());
        QCOMPARE(rig.store.load(Auth::kAccount), std::nullopt);
        QCOMPARE(rig.states, (QList<Kind>{Kind::SignedOut, Kind::SignedOut}));
    }

    void lateRefreshAfterSignOutIsDropped() {
        Rig rig;
        rig.storeSession(3600);
        rig.start();
        rig.clock.advance(3590s);
        auto token = rig.auth->accessToken();
        test::settle();
        rig.auth->signOut();
        test::settle();
        rig.transport.reply(200, tokenReply("access-2", "refresh-2", 3600)); // the refresh
        test::settle();
        QCOMPARE(test::failureOf<Failure>(token)->code, QStringLiteral("not_signed_in"));
        QCOMPARE(rig.auth->stateKind(), Kind::SignedOut);
        QCOMPARE(rig.auth->session(), std::nullopt);
        QCOMPARE(rig.store.load(Auth::kAccount), std::nullopt);
    }

    void lateRejectionDoesNotEndANewerSession() {
        Rig rig;
        rig.storeSession(10);
        rig.start(); // launch refresh in flight
        rig.auth->signOut();
        auto verify = rig.auth->verify("me@example.com", "12345678");
        test::settle();
        // Requests out: refresh, logout, verify.
        rig.transport.reply(400, "{\"error_code\":\"refresh_token_already_used\"}");
        rig.transport.reply(204);
        rig.transport.reply(200, tokenReply("new", "new-r", 3600, "me@example.com"));
        test::settle();
        QCOMPARE(rig.auth->stateKind(), Kind::SignedIn);
        QCOMPARE(rig.stored()->accessToken, QStringLiteral("new"));
    }

    void noSecretReachesTheLog() {
        QStringList logged;
        static QStringList* sink = nullptr;
        sink = &logged;
        const auto previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { sink->append(text); });
        {
            Rig rig;
            rig.storeSession(10, "refresh-secret");
            rig.start();
            rig.transport.reply(500, "{\"msg\":\"access-1 refresh-secret\"}");
            test::settle();
            auto failing = rig.auth->accessToken();
            test::settle();
            rig.transport.reply(400, "{\"error_code\":\"x\",\"msg\":\"refresh-secret\"}");
            test::settle();
            rig.transport.reply(500); // the logout
            test::settle();
        }
        qInstallMessageHandler(previous);
        // The dropped, failed token request is reported: by its code, never its message.
        QVERIFY2(logged.contains(QStringLiteral("A task failed and nobody awaited it: x")),
                 qPrintable(logged.join(QLatin1Char('\n'))));
        for (const QString& line : logged) {
            QVERIFY2(!line.contains("refresh-secret") && !line.contains("access-1"),
                     qPrintable(line));
        }
    }
};

QTEST_GUILESS_MAIN(AuthTest)
#include "AuthTest.moc"
