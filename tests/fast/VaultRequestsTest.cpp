/*
 * Checks the exact HTTP requests that the vault protocol builds, by sending each one through
 * `vault::send` over a scripted transport and inspecting what went out. Each request is compared
 * on method, fully encoded URL, the ordered header list and the body JSON. Further cases pass
 * hostile vault ids to show that an id always stays one filter value. The body builders
 * `createVaultBody` and `lockBody` are also tested directly for how they trim and cut the device
 * name and the note.
 */
#include "backend/Supabase.h"
#include "fast/VaultBodies.h"
#include "fast/VaultProtocol.h"
#include "support/EventLoop.h"
#include "support/ScriptedTransport.h"

#include <QJsonDocument>
#include <QUrlQuery>
#include <QtTest>

using namespace vt;
using Headers = QList<QPair<QByteArray, QByteArray>>;

Q_DECLARE_METATYPE(vt::vault::Request)

namespace {
const QString kBase = QStringLiteral("https://backend.test");
const QString kID = QStringLiteral("2f7c1d2e-0000-4000-8000-000000000001");
const QByteArray kToken = "access-token-1";

// Sends `request` through the request layer and gives what went out on the wire.
HttpRequest sentThroughTransport(const vault::Request& request) {
    // Every request gets a 200 reply with an empty JSON array, so the send completes whatever it
    // asks for.
    test::ScriptedTransport transport;
    transport.responder = [](const HttpRequest&) { return HttpReply{200, "[]"}; };
    const Supabase supabase(transport, kBase, QStringLiteral("anon-key"));
    const Task<QByteArray> reply = vault::send(supabase, request, QString::fromLatin1(kToken));
    // Runs pending events so the asynchronous send reaches the transport and its reply is
    // delivered before the checks.
    test::settle();
    // Throws when the send is unfinished, failed, or went out other than exactly once, so callers
    // never inspect a missing or duplicate request.
    if (!reply.isDone() || reply.failed() || transport.sent.size() != 1)
        throw std::runtime_error("request did not go out once");
    return transport.sent.front();
}

// Text that is not a JSON object yields an empty object.
QJsonObject json(const char* text) {
    return QJsonDocument::fromJson(text).object();
}
} // namespace

class VaultRequestsTest : public QObject {
    Q_OBJECT
private slots:
    void requestsGoOutExactly_data() {
        QTest::addColumn<vault::Request>("request");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QByteArray>("prefer");
        QTest::addColumn<QByteArray>("body");

        QTest::newRow("start fast") << vault::startFast(7'200'000) << QByteArray("POST")
                                    << kBase + "/functions/v1/start-fast" << QByteArray()
                                    << QByteArray(R"({"delay_duration_ms":7200000})");
        // The name "  Kitchen phone\n" is sent trimmed as "Kitchen phone".
        QTest::newRow("create vault")
            << vault::createVault(createVaultBody(QStringLiteral("  Kitchen phone\n"),
                                                  FastFlow::Device::Iphone, 3'600'000,
                                                  QStringLiteral("0997")))
            << QByteArray("POST") << kBase + "/rest/v1/rpc/create_vault" << QByteArray()
            << QByteArray(R"({"p_name":"Kitchen phone","p_delay_duration_ms":3600000,)"
                          R"("p_skips_assistive_access_setup":true,)"
                          R"("p_flow_position":"ceremony.pass3","p_pin":"0997"})");
        // The note " Read \n" is sent as "Read". This select omits lock_status, which the
        // latest-locked query asks for.
        QTest::newRow("lock") << vault::lock(kID, lockBody(FastFlow::Device::Ipad,
                                                           QStringLiteral(" Read \n")))
                              << QByteArray("PATCH")
                              << kBase + "/rest/v1/vaults?id=eq." + kID +
                                     "&select=id,name,device,note,locked_at,delay_duration_ms"
                              << QByteArray("return=representation")
                              << QByteArray(
                                     R"({"lock_status":"retrieval_pending","flow_position":"done",)"
                                     R"("device":"ipad","note":"Read"})");
        QTest::newRow("latest locked fast")
            << vault::latestLocked() << QByteArray("GET")
            << kBase + "/rest/v1/vaults?select=id,name,device,note,locked_at,delay_duration_ms,"
                       "lock_status&deleted_at=is.null&locked_at=not.is.null"
                       "&order=locked_at.desc&limit=1"
            << QByteArray() << QByteArray();
        QTest::newRow("read passcode")
            << vault::readPin(kID) << QByteArray("GET")
            << kBase + "/rest/v1/vault_pins?select=pin&vault_id=eq." + kID << QByteArray()
            << QByteArray();
        QTest::newRow("finish") << vault::finish(kID) << QByteArray("PATCH")
                                << kBase + "/rest/v1/vaults?id=eq." + kID
                                << QByteArray("return=representation")
                                << QByteArray(R"({"lock_status":"unlocked"})");
        // 19:05:09.750+01:00 is sent as 18:05:09Z, in UTC with the milliseconds dropped. The
        // lock_status filter makes the update touch only a vault whose setup is still incomplete.
        QTest::newRow("give up") << vault::giveUp(
                                        kID, QDateTime::fromString("2026-03-01T19:05:09.750+01:00",
                                                                   Qt::ISODateWithMs))
                                 << QByteArray("PATCH")
                                 << kBase + "/rest/v1/vaults?id=eq." + kID +
                                        "&lock_status=eq.setup_incomplete"
                                 << QByteArray("return=representation")
                                 << QByteArray(R"({"deleted_at":"2026-03-01T18:05:09Z"})");
    }
    void requestsGoOutExactly() {
        QFETCH(vault::Request, request);
        QFETCH(QByteArray, method);
        QFETCH(QString, url);
        QFETCH(QByteArray, prefer);
        QFETCH(QByteArray, body);

        const HttpRequest sent = sentThroughTransport(request);
        QCOMPARE(sent.method, method);
        QCOMPARE(sent.url.toString(QUrl::FullyEncoded), url);
        // The headers must match exactly and in order: Content-Type, then Prefer only when
        // expected, then the anon key, then the bearer token passed to send.
        Headers headers{{"Content-Type", "application/json"}};
        if (!prefer.isEmpty())
            headers.emplaceBack("Prefer", prefer);
        headers.emplaceBack("apikey", "anon-key");
        headers.emplaceBack("Authorization", "Bearer " + kToken);
        QCOMPARE(sent.headers, headers);
        if (body.isEmpty()) {
            // A request with no expected body must carry no body at all, not an empty one.
            QVERIFY(!sent.body);
        } else {
            QVERIFY(sent.body);
            // Members compared by name and value: their order on the wire is free.
            QCOMPARE(QJsonDocument::fromJson(*sent.body).object(), json(body.constData()));
        }
    }

    // An id is one filter value however it is spelled: it cannot add parameters.
    void vaultIDsCannotChangeTheQuery_data() {
        QTest::addColumn<QString>("id");
        QTest::newRow("uuid") << kID;
        QTest::newRow("ampersand and equals") << QStringLiteral("x&lock_status=eq.unlocked");
        QTest::newRow("hash and spaces") << QStringLiteral("a b#c");
        QTest::newRow("percent, plus and slash") << QStringLiteral("%26+/..");
        QTest::newRow("non-ASCII") << QStringLiteral("väult-✓");
    }
    void vaultIDsCannotChangeTheQuery() {
        QFETCH(QString, id);
        // `items` is the number of query parameters each request should have. A lock has id plus
        // select, a pin read has select plus vault_id, a finish has id alone, and a give-up has id
        // plus lock_status.
        const struct {
            vault::Request request;
            const char* idKey;
            int items;
        } cases[] = {
            {vault::lock(id, lockBody(FastFlow::Device::Iphone, QString())), "id", 2},
            {vault::readPin(id), "vault_id", 2},
            {vault::finish(id), "id", 1},
            {vault::giveUp(id, QDateTime::currentDateTimeUtc()), "id", 2},
        };
        for (const auto& c : cases) {
            const QUrl url = sentThroughTransport(c.request).url;
            // An unescaped # in the id would start a fragment and cut off the rest of the query.
            QVERIFY(!url.hasFragment());
            const QUrlQuery query(url);
            QCOMPARE(query.queryItems().size(), c.items);
            // Once fully decoded, the filter value is "eq." followed by the exact id, so &, =, %,
            // + and non-ASCII characters must all be percent-encoded on the wire.
            QCOMPARE(query.queryItemValue(QString::fromLatin1(c.idKey), QUrl::FullyDecoded),
                     QStringLiteral("eq.") + id);
        }
    }

    // The name is trimmed, cut to at most 60 user-visible characters, and falls back to "iPhone"
    // or "iPad" when nothing is left. Whitespace includes tabs, carriage returns and U+2028.
    void deviceNameIsTrimmedAndCut_data() {
        QTest::addColumn<QString>("given");
        QTest::addColumn<FastFlow::Device>("device");
        QTest::addColumn<QString>("sent");
        const QString seventy(70, QLatin1Char('a'));
        const QString thumb = QStringLiteral("👍🏽"); // one character, four UTF-16 units
        QTest::newRow("70 letters: the first 60")
            << seventy << FastFlow::Device::Iphone << seventy.left(60);
        QTest::newRow("spaces only, iPhone")
            << QStringLiteral("   ") << FastFlow::Device::Iphone << QStringLiteral("iPhone");
        QTest::newRow("line breaks only, iPad")
            << QStringLiteral("\n\t\u2028 ") << FastFlow::Device::Ipad << QStringLiteral("iPad");
        QTest::newRow("trimmed, inner spaces kept")
            << QStringLiteral("\t My  phone \r\n") << FastFlow::Device::Ipad
            << QStringLiteral("My  phone");
        // 59 letters plus the thumb make 60 characters, so the thumb is kept whole despite its
        // four UTF-16 units, and "cd" is dropped.
        QTest::newRow("cut after whole characters")
            << QString(59, QLatin1Char('b')) + thumb + QStringLiteral("cd")
            << FastFlow::Device::Iphone << QString(59, QLatin1Char('b')) + thumb;
        // e with two combining accents counts as one character, the 60th, so the accents stay and
        // f is cut.
        QTest::newRow("combining marks stay with their letter")
            << QString(59, QLatin1Char('c')) + QStringLiteral("e\u0301\u0302f")
            << FastFlow::Device::Iphone
            << QString(59, QLatin1Char('c')) + QStringLiteral("e\u0301\u0302");
    }
    void deviceNameIsTrimmedAndCut() {
        QFETCH(QString, given);
        QFETCH(FastFlow::Device, device);
        QFETCH(QString, sent);
        const QJsonObject body = createVaultBody(given, device, 300'000, QStringLiteral("0997"));
        QCOMPARE(body.value(QStringLiteral("p_name")).toString(), sent);
    }

    // A note that is empty or blank after trimming, including a no-break space, is left out of the
    // body. Otherwise it is trimmed and cut to 200 characters.
    void lockBodyNote_data() {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QJsonValue>("sent"); // undefined: left out
        const QString long250 = QString(250, QLatin1Char('n'));
        QTest::newRow("empty: left out") << QString() << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("blank: left out")
            << QStringLiteral(" \n\t\u00a0") << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("trimmed") << QStringLiteral("\n Call Sam \n")
                                 << QJsonValue(QStringLiteral("Call Sam"));
        QTest::newRow("250 characters: the first 200") << long250 << QJsonValue(long250.left(200));
    }
    void lockBodyNote() {
        QFETCH(QString, note);
        QFETCH(QJsonValue, sent);
        const QJsonObject body = lockBody(FastFlow::Device::Iphone, note);
        QCOMPARE(body.value(QStringLiteral("note")), sent);
        QCOMPARE(body.value(QStringLiteral("device")).toString(), QStringLiteral("iphone"));
        // Without a note the lock body has three members (lock_status, flow_position and device);
        // a note makes four.
        QCOMPARE(body.size(), sent.isUndefined() ? 3 : 4);
    }
};

QTEST_GUILESS_MAIN(VaultRequestsTest)
#include "VaultRequestsTest.moc"
