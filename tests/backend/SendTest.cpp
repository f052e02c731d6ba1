#include "backend/SocketHttpTransport.h"
#include "backend/Supabase.h"
#include "support/Compressed.h"
#include "support/EventLoop.h"
#include "support/LocalHttpServer.h"
#include "support/ScriptedTransport.h"

#include <QJsonDocument>
#include <QtTest>

using namespace vt;
using namespace std::chrono_literals;
using Failure = Supabase::Failure;

namespace {
const QString kAnonKey = QStringLiteral("anon-key-123");
const QString kPublishableKey = QStringLiteral("sb_publishable_Xa3kT9_example");

std::optional<QJsonObject> bodyFrom(const QByteArray& json) {
    if (json.isEmpty())
        return std::nullopt;
    return QJsonDocument::fromJson(json).object();
}

std::optional<QString> optionalString(const QString& text) {
    return text.isNull() ? std::nullopt : std::optional<QString>(text);
}
} // namespace

class SendTest : public QObject {
    Q_OBJECT

    SocketHttpTransport transport_;

private slots:
    void sendsExactlyTheseHeaders_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("prefer");
        QTest::addColumn<QString>("key");

        QTest::newRow("auth call with body, public key")
            << "POST"
            << "/auth/v1/otp" << QByteArray("{\"create_user\":true,\"email\":\"a@b.c\"}")
            << QString() << QString() << kAnonKey;
        QTest::newRow("GET without body, with token")
            << "GET"
            << "/rest/v1/vaults?select=id&limit=1" << QByteArray() << "tok.en.1" << QString()
            << kAnonKey;
        QTest::newRow("PATCH with prefer")
            << "PATCH"
            << "/rest/v1/vaults?id=eq.1" << QByteArray("{\"lock_status\":\"unlocked\"}") << "t"
            << "return=representation" << kAnonKey;
        QTest::newRow("empty object body")
            << "POST"
            << "/auth/v1/logout" << QByteArray("{}") << "t" << QString() << kAnonKey;
        // A publishable key goes in apikey only; a session's token is still the bearer.
        QTest::newRow("auth call, publishable key")
            << "POST"
            << "/auth/v1/verify" << QByteArray("{\"email\":\"a@b.c\"}") << QString() << QString()
            << kPublishableKey;
        QTest::newRow("function call with token, publishable key")
            << "POST"
            << "/functions/v1/start-fast" << QByteArray("{\"delay_duration_ms\":300000}")
            << "tok.en.2" << QString() << kPublishableKey;
    }
    void sendsExactlyTheseHeaders() {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(QString, token);
        QFETCH(QString, prefer);
        QFETCH(QString, key);

        test::LocalHttpServer server;
        server.setReply(200, "{\"ok\":true}");
        const Supabase supabase(transport_, server.baseURL(), key);
        const auto reply = test::runUntilDone(supabase.send(
            method, path, bodyFrom(body), optionalString(token), optionalString(prefer)));
        QCOMPARE(reply, QByteArray("{\"ok\":true}"));

        QCOMPARE(server.received.size(), 1);
        const auto& got = server.received.first();
        QCOMPARE(got.method, method.toUtf8());
        QCOMPARE(got.target, path.toUtf8());
        QCOMPARE(got.header("content-type"), std::optional<QByteArray>("application/json"));
        QCOMPARE(got.header("apikey"), std::optional<QByteArray>(key.toUtf8()));
        const QString bearer = !token.isNull() ? token : key == kPublishableKey ? QString() : key;
        QCOMPARE(got.header("authorization"),
                 bearer.isNull() ? std::nullopt
                                 : std::optional<QByteArray>("Bearer " + bearer.toUtf8()));
        QCOMPARE(got.header("prefer"),
                 prefer.isNull() ? std::nullopt : std::optional<QByteArray>(prefer.toUtf8()));
        if (body.isEmpty())
            QVERIFY(got.body.isEmpty());
        else
            QCOMPARE(QJsonDocument::fromJson(got.body), QJsonDocument::fromJson(body));
    }

    void readsReplies_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("code");

        QTest::newRow("204 empty") << 204 << QByteArray() << true << "";
        QTest::newRow("299 is a success") << 299 << QByteArray("[]") << true << "";
        QTest::newRow("300 is not") << 300 << QByteArray() << false << "http_300";
        QTest::newRow("400 error_code")
            << 400 << QByteArray("{\"error_code\":\"otp_expired\",\"msg\":\"m\"}") << false
            << "otp_expired";
        QTest::newRow("500 html") << 500 << QByteArray("<html>") << false << "http_500";
    }
    void readsReplies() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        test::LocalHttpServer server;
        server.setReply(status, body);
        const Supabase supabase(transport_, server.baseURL(), kAnonKey);
        auto task = supabase.send("GET", "/rest/v1/vaults");
        if (ok) {
            QCOMPARE(test::runUntilDone(task), body);
            return;
        }
        QVERIFY_THROWS_EXCEPTION(Failure, test::runUntilDone(task));
        const auto failure = test::failureOf<Failure>(task);
        QCOMPARE(failure->status, status);
        QTEST(failure->code, "code");
    }

    void unreachableServerIsOffline() {
        quint16 port = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        const Supabase supabase(transport_, QStringLiteral("http://127.0.0.1:%1").arg(port),
                                kAnonKey);
        auto task = supabase.send("POST", "/auth/v1/otp", QJsonObject{});
        QVERIFY_THROWS_EXCEPTION(Failure, test::runUntilDone(task));
        QCOMPARE(*test::failureOf<Failure>(task), Supabase::offline());
        QCOMPARE(Supabase::offline().message,
                 QStringLiteral("Couldn't reach Vantoria. Check your connection."));
    }

    void oversizedReplyIsRefused() {
        test::LocalHttpServer server;
        server.setReply(200, QByteArray(SocketHttpTransport::kMaxReplyBytes + 1024, 'x'));
        const Supabase supabase(transport_, server.baseURL(), kAnonKey);
        auto task = supabase.send("GET", "/rest/v1/vaults");
        QVERIFY_THROWS_EXCEPTION(Failure, test::runUntilDone(task));
        QCOMPARE(test::failureOf<Failure>(task)->code, QStringLiteral("offline"));
    }

    // The connection closes mid-body: whatever status arrived, nothing complete did.
    void aReplyCutShortIsOffline_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("200") << 200;
        QTest::newRow("201") << 201;
        QTest::newRow("400") << 400;
        QTest::newRow("500") << 500;
    }
    void aReplyCutShortIsOffline() {
        QFETCH(int, status);
        test::LocalHttpServer server;
        server.setMode(test::LocalHttpServer::Mode::CutShort);
        server.setReply(status, "[{\"id\":\"a\"},");
        const Supabase supabase(transport_, server.baseURL(), kAnonKey);
        auto task = supabase.send("GET", "/rest/v1/vaults");
        QVERIFY_THROWS_EXCEPTION(Failure, test::runUntilDone(task));
        QCOMPARE(*test::failureOf<Failure>(task), Supabase::offline());
    }

    // A compressed body shorter than its inflated form is complete, not cut short.
    void aCompressedReplyIsReadWhole_data() {
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("deflate") << QByteArray("deflate") << test::zlibbed("[]");
        QTest::newRow("gzip") << QByteArray("gzip") << test::gzipped("[]");
    }
    void aCompressedReplyIsReadWhole() {
        QFETCH(QByteArray, encoding);
        QFETCH(QByteArray, body);
        test::LocalHttpServer server;
        server.setContentEncoding(encoding);
        server.setReply(200, body);
        const Supabase supabase(transport_, server.baseURL(), kAnonKey);
        auto task = supabase.send("GET", "/rest/v1/vaults");
        QCOMPARE(test::runUntilDone(task), QByteArray("[]"));
    }

    // Whatever its encoding, a reply that did not arrive whole is offline, every time:
    // the close that cuts it races with the reading, so one try proves little.
    void aReplyNotWholeIsOfflineEveryTime_data() {
        QTest::addColumn<QByteArray>("wire");
        const QByteArray gz = test::gzipped("[]");
        const QByteArray chunked = "Transfer-Encoding: chunked\r\n";
        QTest::newRow("gzip cut in half")
            << test::replyBytes("Content-Encoding: gzip\r\n", gz).chopped(gz.size() / 2);
        QTest::newRow("gzip without its check bytes")
            << test::replyBytes("Content-Encoding: gzip\r\n", gz.chopped(8));
        QTest::newRow("deflate without its check bytes")
            << test::replyBytes("Content-Encoding: deflate\r\n", test::zlibbed("[]").chopped(4));
        QTest::newRow("chunked without its last chunk")
            << test::replyBytes(chunked, "2\r\n[]\r\n", false);
        QTest::newRow("chunked cut in a chunk") << test::replyBytes(chunked, "4\r\n[{}", false);
        QTest::newRow("plain cut short") << test::replyBytes("", "[]").chopped(1);
    }
    void aReplyNotWholeIsOfflineEveryTime() {
        QFETCH(QByteArray, wire);
        test::LocalHttpServer server;
        server.setRawReply(wire);
        const Supabase supabase(transport_, server.baseURL(), kAnonKey);
        int readAsData = 0;
        for (int attempt = 0; attempt < 300; ++attempt) {
            auto task = supabase.send("PATCH", "/rest/v1/vaults?id=eq.1", QJsonObject{},
                                      QStringLiteral("t"), QStringLiteral("return=representation"));
            try {
                test::runUntilDone(task);
                ++readAsData;
            } catch (const Failure& failure) {
                QCOMPARE(failure, Supabase::offline());
            }
        }
        QCOMPARE(readAsData, 0);
    }

    void timeoutIsOffline() {
        test::LocalHttpServer server;
        server.setMode(test::LocalHttpServer::Mode::Hang);
        const Supabase supabase(transport_, server.baseURL(), kAnonKey, 300ms);
        auto task = supabase.send("GET", "/rest/v1/vaults");
        QVERIFY_THROWS_EXCEPTION(Failure, test::runUntilDone(task, 10s));
        QCOMPARE(test::failureOf<Failure>(task)->code, QStringLiteral("offline"));
        QCOMPARE(server.received.size(), 1);
    }

    // Sixty seconds without a byte, or two minutes in all, and the request is offline.
    void productionLimits() {
        test::ScriptedTransport scripted;
        const Supabase supabase(scripted, "https://x.example", kAnonKey);
        auto task = supabase.send("GET", "/p");
        QCOMPARE(scripted.lastSent().timeout, std::chrono::milliseconds(60s));
        QCOMPARE(scripted.lastSent().deadline, std::chrono::milliseconds(2min));
    }

    void addressIsPlainConcatenation() {
        test::ScriptedTransport scripted;
        const Supabase supabase(scripted, "https://x.example/", kAnonKey);
        auto task = supabase.send("GET", "/rest/v1/vaults?select=id");
        QCOMPARE(scripted.lastSent().url.toString(),
                 QStringLiteral("https://x.example//rest/v1/vaults?select=id"));
    }

    void badAddressesSendNothing_data() {
        QTest::addColumn<QString>("base");
        QTest::newRow("empty") << "";
        QTest::newRow("no scheme") << "x.example";
        QTest::newRow("not http") << "ftp://x.example";
        QTest::newRow("no host") << "http://";
        QTest::newRow("space in host") << "https://x example";
    }
    void badAddressesSendNothing() {
        QFETCH(QString, base);
        test::ScriptedTransport scripted;
        const Supabase supabase(scripted, base, kAnonKey);
        auto task = supabase.send("GET", "/rest/v1/vaults");
        QVERIFY(task.isDone());
        const auto failure = test::failureOf<Failure>(task);
        QVERIFY(failure);
        QCOMPARE(*failure, Failure(0, "bad_config", "The Supabase address is missing."));
        QVERIFY(scripted.sent.empty());
    }
};

QTEST_GUILESS_MAIN(SendTest)
#include "SendTest.moc"
