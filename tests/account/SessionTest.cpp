#include "account/Session.h"
#include "account/TokenResponse.h"
#include "backend/DecodingError.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace vt;

class SessionTest : public QObject {
    Q_OBJECT
private slots:
    void storedFormCountsFromReferenceDate() {
        const Session session{"a.b.c", "r1",
                              QDateTime::fromString("2001-01-01T00:01:00.250Z", Qt::ISODateWithMs),
                              "p@example.com"};
        const QJsonObject stored = QJsonDocument::fromJson(session.toStoredForm()).object();
        QCOMPARE(stored.keys(), (QStringList{"accessToken", "email", "expiresAt", "refreshToken"}));
        QCOMPARE(stored.value("expiresAt").toDouble(), 60.25);
        QCOMPARE(Session::fromStoredForm(session.toStoredForm()), session);
        QCOMPARE(fromSecondsSinceReferenceDate(0).toString(Qt::ISODate),
                 QStringLiteral("2001-01-01T00:00:00Z"));
    }

    void unreadableStoredForms_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not json") << QByteArray("session");
        QTest::newRow("array") << QByteArray("[]");
        QTest::newRow("missing email")
            << QByteArray("{\"accessToken\":\"a\",\"refreshToken\":\"r\",\"expiresAt\":1}");
        QTest::newRow("expiresAt as string") << QByteArray(
            "{\"accessToken\":\"a\",\"refreshToken\":\"r\",\"expiresAt\":\"1\",\"email\":\"e\"}");
        QTest::newRow("token as number") << QByteArray(
            "{\"accessToken\":1,\"refreshToken\":\"r\",\"expiresAt\":1,\"email\":\"e\"}");
        QTest::newRow("absurd expiry") << QByteArray(
            "{\"accessToken\":\"a\",\"refreshToken\":\"r\",\"expiresAt\":1e300,\"email\":\"e\"}");
        QTest::newRow("empty") << QByteArray();
    }
    void unreadableStoredForms() {
        QFETCH(QByteArray, bytes);
        QCOMPARE(Session::fromStoredForm(bytes), std::nullopt);
    }

    void extraKeysAreIgnored() {
        const auto session =
            Session::fromStoredForm("{\"accessToken\":\"a\",\"refreshToken\":\"r\",\"expiresAt\":-"
                                    "5.5,\"email\":\"e\",\"x\":[1]}");
        QVERIFY(session);
        QCOMPARE(session->expiresAt.toString(Qt::ISODateWithMs),
                 QStringLiteral("2000-12-31T23:59:54.500Z"));
    }

    void tokenResponses_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("email");

        const QByteArray base =
            "\"access_token\":\"a\",\"refresh_token\":\"r\",\"expires_in\":3600";
        QTest::newRow("full") << "{" + base + ",\"user\":{\"email\":\"u@x.io\"}}" << true
                              << "u@x.io";
        QTest::newRow("no email") << "{" + base + ",\"user\":{}}" << true << "";
        QTest::newRow("null email") << "{" + base + ",\"user\":{\"email\":null}}" << true << "";
        QTest::newRow("numeric email") << "{" + base + ",\"user\":{\"email\":5}}" << false << "";
        QTest::newRow("no user") << "{" + base + "}" << false << "";
        QTest::newRow("user not object") << "{" + base + ",\"user\":\"u\"}" << false << "";
        QTest::newRow("expires_in as string")
            << QByteArray("{\"access_token\":\"a\",\"refresh_token\":\"r\",\"expires_in\":\"3600\","
                          "\"user\":{}}")
            << false << "";
        QTest::newRow("missing refresh")
            << QByteArray("{\"access_token\":\"a\",\"expires_in\":1,\"user\":{}}") << false << "";
        QTest::newRow("html") << QByteArray("<html/>") << false << "";
    }
    void tokenResponses() {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        QFETCH(QString, email);
        if (!ok) {
            QVERIFY_THROWS_EXCEPTION(DecodingError, TokenResponse::decode(json));
            return;
        }
        const TokenResponse response = TokenResponse::decode(json);
        QCOMPARE(response.accessToken, QStringLiteral("a"));
        QCOMPARE(response.expiresIn, 3600.0);
        QCOMPARE(response.userEmail.value_or(QString()), email);
    }
};

QTEST_GUILESS_MAIN(SessionTest)
#include "SessionTest.moc"
