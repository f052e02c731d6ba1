// Requests no app sends, over raw sockets: each is refused or ignored, and
// the server keeps answering everyone else.
#include "BackendFixture.h"
#include "VaultSteps.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <QUrl>
#include <QtTest>

#include <memory>
#include <vector>

using namespace vt::test;

namespace {
struct RawReply {
    int status = 0; // 0: no reply
    QByteArray head;
    QByteArray body;
};

// The reply's head is complete and its body, by Content-Length, too.
bool complete(const QByteArray& data) {
    const auto end = data.indexOf("\r\n\r\n");
    if (end < 0) {
        return false;
    }
    const auto head = data.left(end).toLower();
    const auto at = head.indexOf("content-length:");
    if (at < 0) {
        return true;
    }
    const auto length = head.mid(at + 15, head.indexOf("\r\n", at) - at - 15).trimmed().toInt();
    return data.size() >= end + 4 + length;
}
} // namespace

class HostileRequestTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<BackendFixture> backend;
    TestUser user;
    QString host;
    quint16 port = 0;

    std::unique_ptr<QTcpSocket> connected() const {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(host, port);
        return socket->waitForConnected(5000) ? std::move(socket) : nullptr;
    }

    // Sends the bytes and reads one reply, until it is complete, the server
    // closes, or ten seconds pass.
    RawReply exchange(const QByteArray& bytes) const {
        RawReply reply;
        const auto socket = connected();
        if (!socket) {
            return reply;
        }
        socket->write(bytes);
        QByteArray data;
        QElapsedTimer clock;
        clock.start();
        while (!complete(data) && clock.elapsed() < 10000 &&
               socket->state() == QAbstractSocket::ConnectedState) {
            socket->waitForBytesWritten(10);
            socket->waitForReadyRead(50);
            data += socket->readAll();
        }
        data += socket->readAll();
        const auto end = data.indexOf("\r\n\r\n");
        if (!data.startsWith("HTTP/1.1 ") || end < 0) {
            return reply;
        }
        reply.status = data.mid(9, 3).toInt();
        reply.head = data.left(end);
        reply.body = data.mid(end + 4);
        return reply;
    }

    QByteArray requestHead(const QByteArray& method, const QByteArray& path,
                           const QByteArray& extra = {}) const {
        return method + " " + path + " HTTP/1.1\r\nHost: " + host.toUtf8() +
               "\r\napikey: " + backend->api.anonKey() + "\r\nAuthorization: Bearer " +
               user.accessToken.toUtf8() + "\r\nContent-Type: application/json\r\n" + extra;
    }

    void expectServing() const {
        const auto reply = backend->api.send("GET", vault::latestPath(), {}, user.accessToken);
        QCOMPARE(reply.status, 200);
    }

private slots:
    void initTestCase() {
        backend = std::make_unique<BackendFixture>();
        if (!backend->problem().isEmpty()) {
            QFAIL(qPrintable(backend->problem()));
        }
        const QUrl url(backend->env.baseUrl());
        host = url.host();
        port = static_cast<quint16>(url.port());
        user = backend->accounts.signIn("hostile");
        QVERIFY(user.signedIn());
    }

    void cleanupTestCase() {
        if (backend) {
            backend->accounts.releaseRecoveryAccounts();
        }
    }

    void deeplyNestedBodiesAreRefused_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("body");
        const auto arrays = QByteArray(13000, '[') + QByteArray(13000, ']');
        QTest::newRow("create_vault")
            << QByteArray("POST") << QByteArray("/rest/v1/rpc/create_vault") << arrays;
        QTest::newRow("otp") << QByteArray("POST") << QByteArray("/auth/v1/otp") << arrays;
        QTest::newRow("lock, objects")
            << QByteArray("PATCH") << QByteArray("/rest/v1/vaults?id=eq.x")
            << QByteArray(5000, '{').replace("{", R"({"a":)");
        QTest::newRow("unknown route") << QByteArray("POST") << QByteArray("/nowhere") << arrays;
    }
    void deeplyNestedBodiesAreRefused() {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, body);
        const auto reply = exchange(
            requestHead(method, path,
                        "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n") +
            body);
        QCOMPARE(reply.status, 400);
        QVERIFY(reply.body.contains(R"("code":"PGRST102")"));
        expectServing();
    }

    void bodiesAreBoundedHoweverSent_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        const auto big = QByteArray(80 * 1024, ' ');
        QByteArray chunked;
        for (int i = 0; i < 80; ++i) {
            chunked += "400\r\n" + QByteArray(1024, ' ') + "\r\n";
        }
        chunked += "0\r\n\r\n";
        const QByteArray otp = "/auth/v1/otp";
        QTest::newRow("declared length")
            << requestHead("POST", otp, "Content-Length: 81920\r\n\r\n") + big << 413;
        QTest::newRow("chunked") << requestHead("POST", otp, "Transfer-Encoding: chunked\r\n\r\n") +
                                        chunked
                                 << 413;
        QTest::newRow("compressed")
            << requestHead("POST", otp, "Content-Encoding: gzip\r\nContent-Length: 4\r\n\r\n") +
                   "\x1f\x8b\x08\x08"
            << 415;
    }
    void bodiesAreBoundedHoweverSent() {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        QCOMPARE(exchange(request).status, status);
        expectServing();
    }

    void headersAreBounded_data() {
        QTest::addColumn<QByteArray>("headers");
        QTest::newRow("one long header") << "X-Filler: " + QByteArray(20 * 1024, 'a') + "\r\n";
        QByteArray many;
        for (int i = 0; i < 200; ++i) {
            many += "X-Filler-" + QByteArray::number(i) + ": a\r\n";
        }
        QTest::newRow("many headers") << many;
    }
    void headersAreBounded() {
        QFETCH(QByteArray, headers);
        const auto reply = exchange(requestHead("GET", vault::latestPath(), headers) + "\r\n");
        QCOMPARE(reply.status, 431);
        expectServing();
    }

    void byteRangesAreIgnored() {
        const auto id = vault::create(backend->api, user, "5150");
        QVERIFY(!id.isEmpty());
        const auto plain = exchange(requestHead("GET", vault::latestPath()) + "\r\n");
        QByteArray ranges = "Range: bytes=0-";
        for (int i = 0; i < 200; ++i) {
            ranges += ",0-";
        }
        const auto ranged =
            exchange(requestHead("GET", vault::latestPath(), ranges + "\r\n") + "\r\n");
        QCOMPARE(plain.status, 200);
        QCOMPARE(ranged.status, 200);
        QCOMPARE(ranged.body, plain.body);
        QVERIFY(!ranged.head.toLower().contains("multipart"));
    }

    void pathsAreCheckedAndLogLinesEscaped() {
        QCOMPARE(exchange(requestHead("GET", "/rest/v1/vaults%FF") + "\r\n").status, 400);
        QCOMPARE(exchange(requestHead("GET", "/rest/v1/%00") + "\r\n").status, 400);
        QCOMPARE(exchange(requestHead("GET", "/x%0Aforged%20line") + "\r\n").status, 404);
        // A request that fails inside: its path is logged, escaped.
        QCOMPARE(exchange(requestHead("GET", "/rest/v1/vaults%0Aforged%20line?select=id") + "\r\n")
                     .status,
                 404);
        QFile log(backend->env.backendDir() + "/server.log");
        QVERIFY(log.open(QIODevice::ReadOnly));
        for (const auto& line : log.readAll().split('\n')) {
            QVERIFY2(!line.startsWith("forged"), line.constData());
        }
    }

    void idleAndSlowConnectionsDoNotStarveOthers() {
        std::vector<std::unique_ptr<QTcpSocket>> held;
        for (int i = 0; i < 300; ++i) {
            auto socket = connected();
            QVERIFY(socket);
            if (i % 2 == 1) {
                // Half a request, never finished.
                socket->write("GET /rest/v1/vaults HTTP/1.1\r\nHost: x\r\n");
                socket->flush();
            }
            held.push_back(std::move(socket));
        }
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < 5; ++i) {
            expectServing();
        }
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed()) + " ms"));
    }
};

QTEST_GUILESS_MAIN(HostileRequestTest)
#include "HostileRequestTest.moc"
