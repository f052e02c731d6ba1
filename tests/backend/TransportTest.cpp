#include "TestCa.h"
#include "WireServer.h"
#include "backend/SocketHttpTransport.h"
#include "support/EventLoop.h"

#include <QElapsedTimer>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QtTest>

using namespace vt;
using namespace vt::test;
using namespace std::chrono_literals;
using Ending = WireServer::Ending;
using Script = WireServer::Script;

Q_DECLARE_METATYPE(WireServer::Script)

namespace {
constexpr auto kSilence = 300ms;
constexpr auto kDeadline = 1500ms;
// The transfer failed: no reply reached the caller.
constexpr int kFailed = -1;

const QByteArray kRows = "[{\"id\":\"a\"}]";

QByteArray head(const QByteArray& statusLine, const QByteArray& headers) {
    return "HTTP/1.1 " + statusLine + "\r\nContent-Type: application/json\r\n" + headers +
           "Connection: close\r\n\r\n";
}
QByteArray withLength(const QByteArray& statusLine, const QByteArray& body) {
    return head(statusLine, "Content-Length: " + QByteArray::number(body.size()) + "\r\n") + body;
}
} // namespace

// The transport against servers that are slow, cut, terse or early: each row says what
// a server does on the wire and what reaches the caller.
class TransportTest : public QObject {
    Q_OBJECT

    TestCa ca_;
    SocketHttpTransport transport_;

private slots:
    void initTestCase() {
        ca_ = TestCa::make();
#ifdef VANTORIA_TEST_CA
        QVERIFY(!ca_.authority.isNull());
        QVERIFY(!ca_.serverKey.isNull());
#endif
        ca_.trust();
    }

    void holdsAgainstTheServer_data() {
        QTest::addColumn<Script>("script");
        QTest::addColumn<bool>("tls");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<qsizetype>("bodySize");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("requestLine");

        const QByteArray untilClose = head("200 OK", "") + kRows;
        // Only a TLS backend that reports alerts tells the close notice from a cut;
        // with another, such a reply counts as cut too.
        const bool seesCloseNotice = QSslSocket::activeBackend() == QLatin1String("openssl");
        const QByteArray tooLarge = "{\"message\":\"Payload too large\"}";

        QTest::newRow("a byte at a time: never silent, stopped by the deadline")
            << Script{withLength("200 OK", QByteArray(1000, 'x')), false, 50ms} << false
            << QByteArray("GET") << "/rest/v1/vaults" << qsizetype(0) << kFailed << QByteArray()
            << QByteArray();

        QTest::newRow("TLS, framed by the end, cut without the close notice")
            << Script{untilClose, false, 0ms, Ending::Cut} << true << QByteArray("GET")
            << "/rest/v1/vaults" << qsizetype(0) << kFailed << QByteArray() << QByteArray();
        QTest::newRow("TLS, framed by the end, closed with the close notice")
            << Script{untilClose, false, 0ms, Ending::Close} << true << QByteArray("GET")
            << "/rest/v1/vaults" << qsizetype(0) << (seesCloseNotice ? 200 : kFailed)
            << (seesCloseNotice ? kRows : QByteArray()) << QByteArray();
        QTest::newRow("TLS, framed by its length, cut after it")
            << Script{withLength("200 OK", kRows), false, 0ms, Ending::Cut} << true
            << QByteArray("GET") << "/rest/v1/vaults" << qsizetype(0) << 200 << kRows
            << QByteArray();
        QTest::newRow("plain, framed by the end")
            << Script{untilClose, false, 0ms, Ending::Close} << false << QByteArray("GET")
            << "/rest/v1/vaults" << qsizetype(0) << 200 << kRows << QByteArray();

        QTest::newRow("HEAD: a length but no body")
            << Script{head("200 OK", "Content-Length: 42\r\n")} << false << QByteArray("HEAD")
            << "/rest/v1/vaults" << qsizetype(0) << 200 << QByteArray() << QByteArray();
        QTest::newRow("HEAD: chunked but no chunks")
            << Script{head("200 OK", "Transfer-Encoding: chunked\r\n")} << false
            << QByteArray("HEAD") << "/rest/v1/vaults" << qsizetype(0) << 200 << QByteArray()
            << QByteArray();

        QTest::newRow("a query without a path")
            << Script{withLength("200 OK", kRows)} << false << QByteArray("GET") << "?x=1"
            << qsizetype(0) << 200 << kRows << QByteArray("GET /?x=1 HTTP/1.1");

        // The body fits the sockets' buffers, so it has left the app when the server drops
        // the connection. One still being written then is lost with the reply: Qt closes
        // the socket inside the failed write, before the reply can be read.
        QTest::newRow("413 before the body was read")
            << Script{withLength("413 Payload Too Large", tooLarge), true} << false
            << QByteArray("POST") << "/functions/v1/start-fast" << qsizetype(32 << 10) << 413
            << tooLarge << QByteArray();
        QTest::newRow("413 before the body was read, over TLS")
            << Script{withLength("413 Payload Too Large", tooLarge), true} << true
            << QByteArray("POST") << "/functions/v1/start-fast" << qsizetype(32 << 10) << 413
            << tooLarge << QByteArray();
        QTest::newRow("an early reply cut short")
            << Script{withLength("413 Payload Too Large", tooLarge).chopped(3), true} << false
            << QByteArray("POST") << "/functions/v1/start-fast" << qsizetype(32 << 10) << kFailed
            << QByteArray() << QByteArray();
    }
    void holdsAgainstTheServer() {
        QFETCH(Script, script);
        QFETCH(bool, tls);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(qsizetype, bodySize);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, requestLine);

        if (tls && ca_.authority.isNull())
            QSKIP("no test certificate authority without OpenSSL");
        WireServer server(script, tls ? &ca_ : nullptr);
        HttpRequest request;
        request.method = method;
        request.url = QUrl(server.baseURL() + path);
        if (bodySize > 0)
            request.body = QByteArray(bodySize, '{');
        request.timeout = kSilence;
        request.deadline = kDeadline;

        QElapsedTimer clock;
        clock.start();
        const Task<HttpReply> task = transport_.perform(std::move(request));
        if (status == kFailed) {
            QVERIFY_THROWS_EXCEPTION(TransferFailed, runUntilDone(task, 8s));
        } else {
            HttpReply reply;
            try {
                reply = runUntilDone(task, 8s);
            } catch (const TransferFailed&) {
                QFAIL("the transfer failed");
            } catch (const std::exception& error) {
                QFAIL(error.what());
            }
            QCOMPARE(reply.status, status);
            QCOMPARE(reply.body, body);
        }
        // Nothing waits past the deadline, and only a server that kept talking reaches it.
        const std::chrono::milliseconds took(clock.elapsed());
        QVERIFY(took < kDeadline + 1s);
        if (script.drip > 0ms)
            QVERIFY(took >= kDeadline - kDeadline / 10); // timers may fire a little early
        if (!requestLine.isEmpty())
            QCOMPARE(server.requestLines, QList<QByteArray>{requestLine});
    }
};

QTEST_GUILESS_MAIN(TransportTest)
#include "TransportTest.moc"
