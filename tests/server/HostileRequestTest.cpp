// Requests no app sends, over raw sockets: each is refused or ignored, and
// the server keeps answering everyone else. Limits that the fixture's server
// lifts for the tests are probed on a server started beside it. Each probe
// prints its figure ("figure: ...").
#include "BackendFixture.h"
#include "ServerBeside.h"
#include "VaultSteps.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QTcpSocket>
#include <QUrl>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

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

    // A connection to the fixture's server, or to `to` from `from`.
    std::unique_ptr<QTcpSocket> connected(quint16 to = 0, const QString& from = {}) const {
        auto socket = std::make_unique<QTcpSocket>();
        if (!from.isEmpty() && !socket->bind(QHostAddress(from))) {
            return nullptr;
        }
        socket->connectToHost(host, to == 0 ? port : to);
        return socket->waitForConnected(5000) ? std::move(socket) : nullptr;
    }

    // Reads one reply from the socket, until it is complete, the server
    // closes, or `waitMs` pass.
    static RawReply readReply(QTcpSocket& socket, int waitMs = 10000) {
        RawReply reply;
        QByteArray data;
        QElapsedTimer clock;
        clock.start();
        while (!complete(data) && clock.elapsed() < waitMs &&
               socket.state() == QAbstractSocket::ConnectedState) {
            socket.waitForBytesWritten(10);
            socket.waitForReadyRead(50);
            data += socket.readAll();
        }
        data += socket.readAll();
        const auto end = data.indexOf("\r\n\r\n");
        if (!data.startsWith("HTTP/1.1 ") || end < 0) {
            return reply;
        }
        reply.status = data.mid(9, 3).toInt();
        reply.head = data.left(end);
        reply.body = data.mid(end + 4);
        return reply;
    }

    // Sends the bytes on a new connection and reads one reply.
    RawReply exchange(const QByteArray& bytes, quint16 to = 0, const QString& from = {}) const {
        const auto socket = connected(to, from);
        if (!socket) {
            return {};
        }
        socket->write(bytes);
        return readReply(*socket);
    }

    // Whether the server closed the connection within `waitMs` (whatever it
    // sent before, read and dropped).
    static bool closedByServer(QTcpSocket& socket, int waitMs) {
        QElapsedTimer clock;
        clock.start();
        while (socket.state() == QAbstractSocket::ConnectedState && clock.elapsed() < waitMs) {
            socket.waitForReadyRead(50);
            socket.readAll();
        }
        return socket.state() != QAbstractSocket::ConnectedState;
    }

    QByteArray jsonRequest(const QByteArray& method, const QByteArray& path,
                           const QJsonObject& body, const QString& token) const {
        const auto bytes = QJsonDocument(body).toJson(QJsonDocument::Compact);
        return method + " " + path + " HTTP/1.1\r\nHost: " + host.toUtf8() +
               "\r\napikey: " + backend->api.anonKey() + "\r\nAuthorization: Bearer " +
               token.toUtf8() + "\r\nContent-Type: application/json\r\nContent-Length: " +
               QByteArray::number(bytes.size()) + "\r\n\r\n" + bytes;
    }

    QByteArray getRequest(const QByteArray& path, const QString& token) const {
        return "GET " + path + " HTTP/1.1\r\nHost: " + host.toUtf8() +
               "\r\napikey: " + backend->api.anonKey() + "\r\nAuthorization: Bearer " +
               token.toUtf8() + "\r\n\r\n";
    }

    void removeVaults(const QString& userId) const {
        backend->db.exec("delete from public.vaults where owner_id = $1::uuid", {userId});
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
    // A column named again and again in select= would multiply the reply.
    void repeatedSelectColumnIsRefused() {
        QByteArray select = "id";
        while (select.size() < 1000) {
            select += ",id";
        }
        const auto reply =
            exchange(requestHead("GET", "/rest/v1/vaults?select=" + select) + "\r\n");
        qInfo("figure: 1 KB select of one repeated column: status %d, %lld reply bytes",
              reply.status, static_cast<long long>(reply.body.size()));
        QCOMPARE(reply.status, 400);
        QVERIFY(reply.body.contains(R"("code":"PGRST100")"));
        expectServing();
    }

    void readsAreCappedInRowsAndBytes() {
        const auto owner = backend->accounts.signIn("hostile-rows");
        QVERIFY(owner.signedIn());
        QVERIFY(vault::insertBulk(backend->db, owner.userId, 1100, 2000));
        const auto rows = exchange(getRequest("/rest/v1/vaults?select=id", owner.accessToken));
        const auto listed = QJsonDocument::fromJson(rows.body).array().size();
        qInfo("figure: 1100 rows owned, a read returns %lld rows", static_cast<long long>(listed));
        QCOMPARE(rows.status, 200);
        QCOMPARE(listed, 1000);
        QVERIFY(rows.head.toLower().contains("content-range: 0-999/*"));

        const auto large =
            exchange(getRequest("/rest/v1/vaults?select=id,note", owner.accessToken));
        qInfo("figure: a read of about 2 MB: status %d, %lld reply bytes", large.status,
              static_cast<long long>(large.body.size()));
        removeVaults(owner.userId);
        QCOMPARE(large.status, 500);
        QVERIFY(large.body.contains(R"("code":"54000")"));
        QVERIFY(large.body.size() < 1024);
    }

    // Clients that ask for large replies and never read them: the server
    // holds no more than its budget of unsent bytes, and answers the rest 503.
    void unsentRepliesHaveABudget() {
        const ServerBeside beside(backend->env, {"--unsent-reply-mb", "2"});
        QVERIFY2(beside.problem().isEmpty(), qPrintable(beside.problem()));
        const auto owner = backend->accounts.signIn("hostile-unread");
        QVERIFY(owner.signedIn());
        QVERIFY(vault::insertBulk(backend->db, owner.userId, 450, 2000)); // a reply of about 0.9 MB
        const auto request = getRequest("/rest/v1/vaults?select=id,note", owner.accessToken);
        // Raw sockets with a small receive buffer, never read.
        std::vector<int> unread;
        for (int i = 0; i < 20; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            QVERIFY(fd >= 0);
            unread.push_back(fd);
            const int small = 4096;
            ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(beside.port());
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            QCOMPARE(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            QCOMPARE(::send(fd, request.constData(), static_cast<size_t>(request.size()), 0),
                     static_cast<ssize_t>(request.size()));
        }
        QTest::qWait(1500);
        // A reader now: the budget is spent, a large reply waits for another
        // time, and a small one still goes out.
        const auto refused = exchange(request, beside.port());
        const auto small =
            exchange(getRequest(vault::latestPath(), owner.accessToken), beside.port());
        // What each non-reader was given: its reply's status line is in its
        // receive buffer already.
        int held = 0;
        int busy = 0;
        for (const int fd : unread) {
            char line[12] = {};
            timeval wait{2, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
            if (::recv(fd, line, sizeof line, MSG_WAITALL) == sizeof line) {
                held += QByteArray(line, sizeof line) == "HTTP/1.1 200";
                busy += QByteArray(line, sizeof line) == "HTTP/1.1 503";
            }
            ::close(fd);
        }
        qInfo("figure: 20 clients never reading 0.9 MB replies: %d replies held, %d answered 503",
              held, busy);
        QVERIFY(held <= 3);
        QCOMPARE(held + busy, 20);
        QCOMPARE(refused.status, 503);
        QCOMPARE(small.status, 200);
        // Closed: the budget is back.
        QVERIFY(
            QTest::qWaitFor([&] { return exchange(request, beside.port()).status == 200; }, 5000));
        removeVaults(owner.userId);
    }

    // One person with many requests stuck on the database, another with one:
    // the other is served at once.
    void peopleAreServedInTurn() {
        const ServerBeside beside(backend->env, {"--db-timeout", "3"});
        QVERIFY2(beside.problem().isEmpty(), qPrintable(beside.problem()));
        const auto greedy = backend->accounts.signIn("hostile-greedy");
        QVERIFY(greedy.signedIn());
        const auto id = vault::create(backend->api, greedy, "1357");
        QVERIFY(!id.isEmpty());
        SuperuserDb holder(backend->env);
        QVERIFY(holder.exec("begin").ok);
        QVERIFY(holder.exec("select 1 from public.vaults where id = $1::uuid for update", {id}).ok);
        std::vector<std::unique_ptr<QTcpSocket>> stuck;
        for (int i = 0; i < 24; ++i) {
            auto socket = connected(beside.port());
            QVERIFY(socket);
            socket->write(jsonRequest("PATCH", "/rest/v1/vaults?id=eq." + id.toUtf8(),
                                      {{"note", "again"}}, greedy.accessToken));
            socket->flush();
            stuck.push_back(std::move(socket));
        }
        QTest::qWait(300);
        int answered = 0;
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < 5; ++i) {
            answered +=
                exchange(getRequest(vault::latestPath(), user.accessToken), beside.port()).status ==
                200;
        }
        const auto elapsed = clock.elapsed();
        QVERIFY(holder.exec("rollback").ok);
        qInfo("figure: with 24 requests of another person stuck, 5 requests answered %d in %lld ms",
              answered, static_cast<long long>(elapsed));
        QCOMPARE(answered, 5);
        QVERIFY2(elapsed < 2500, qPrintable(QString::number(elapsed) + " ms"));
    }

    // Idle connections from one address fill its share; new connections then
    // take the place of its oldest idle ones, and other addresses are served.
    void oneAddressCannotHoldEveryConnection() {
        const ServerBeside beside(backend->env,
                                  {"--max-connections", "32", "--connections-per-address", "16"});
        QVERIFY2(beside.problem().isEmpty(), qPrintable(beside.problem()));
        std::vector<std::unique_ptr<QTcpSocket>> idle;
        for (int i = 0; i < 40; ++i) {
            auto socket = connected(beside.port(), "127.0.0.2");
            QVERIFY(socket);
            idle.push_back(std::move(socket));
        }
        const auto other =
            exchange(getRequest(vault::latestPath(), user.accessToken), beside.port(), "127.0.0.3");
        const auto same =
            exchange(getRequest(vault::latestPath(), user.accessToken), beside.port(), "127.0.0.2");
        int closed = 0;
        for (const auto& socket : idle) {
            closed += closedByServer(*socket, 20) ? 1 : 0;
        }
        qInfo("figure: 40 idle connections from one address, cap 32: another address got %d, "
              "the same address %d; %d idle ones evicted",
              other.status, same.status, closed);
        QCOMPARE(other.status, 200);
        QCOMPARE(same.status, 200);
        QVERIFY(closed >= 24);
    }

    // A value that is not a uuid never reaches the database, nor its log.
    void nonUuidFiltersAreRefusedBeforeTheDatabase() {
        const QByteArray marker =
            "not-a-uuid-" + QByteArray::number(QDateTime::currentMSecsSinceEpoch());
        const auto reply =
            exchange(requestHead("GET", "/rest/v1/vaults?select=id&id=eq." + marker) + "\r\n");
        QCOMPARE(reply.status, 400);
        QVERIFY(reply.body.contains(R"("code":"22P02")"));
        const auto pins = exchange(
            requestHead("GET", "/rest/v1/vault_pins?select=pin&vault_id=eq." + marker) + "\r\n");
        QCOMPARE(pins.status, 400);
        // The collector's current file, else what the cluster was started with.
        const auto where = backend->db.exec(
            "select current_setting('data_directory'), coalesce(pg_current_logfile(), '')");
        QVERIFY(where.ok);
        const QDir dataDir(where.rows.value(0).value(0));
        const auto current = where.rows.value(0).value(1);
        QFile log(current.isEmpty() ? QFileInfo(dataDir.path()).dir().filePath("postgres.log")
                                    : dataDir.filePath(current));
        if (!log.open(QIODevice::ReadOnly)) {
            QSKIP("the database's log cannot be read here");
        }
        const auto lines = log.readAll();
        qInfo("figure: database log lines naming the value: %lld",
              static_cast<long long>(lines.count(marker)));
        QVERIFY(!lines.contains(marker));
    }

    // Any transfer coding but chunked alone leaves the body's end unknown:
    // refused, and the connection closed, so what follows is never served.
    void unknownTransferCodingsAreRefused_data() {
        QTest::addColumn<QByteArray>("coding");
        QTest::newRow("gzip") << QByteArray("gzip");
        QTest::newRow("chunked, gzip") << QByteArray("chunked, gzip");
        QTest::newRow("gzip, chunked") << QByteArray("gzip, chunked");
        QTest::newRow("chunked beside a length") << QByteArray("chunked\r\nContent-Length: 0");
    }
    void unknownTransferCodingsAreRefused() {
        QFETCH(QByteArray, coding);
        const auto smuggled = requestHead("GET", vault::latestPath()) + "\r\n";
        const auto socket = connected();
        QVERIFY(socket);
        socket->write(
            requestHead("POST", "/auth/v1/otp", "Transfer-Encoding: " + coding + "\r\n\r\n") +
            smuggled);
        const auto reply = readReply(*socket);
        QCOMPARE(reply.status, 400);
        QVERIFY(closedByServer(*socket, 3000));
        expectServing();
    }

    void headRepliesCarryNoBody() {
        const auto socket = connected();
        QVERIFY(socket);
        socket->write(requestHead("HEAD", vault::latestPath()) + "\r\n" +
                      requestHead("GET", "/rest/v1/vaults?select=id&limit=1") + "\r\n");
        // Both replies: the HEAD one ends with its head, the GET one follows.
        QByteArray data;
        QElapsedTimer clock;
        clock.start();
        while (data.count("HTTP/1.1 ") < 2 && clock.elapsed() < 5000) {
            socket->waitForReadyRead(50);
            data += socket->readAll();
        }
        QTest::qWait(200);
        data += socket->readAll();
        QVERIFY2(data.startsWith("HTTP/1.1 200"), data.left(200).constData());
        const auto headEnd = data.indexOf("\r\n\r\n");
        QVERIFY(headEnd > 0);
        QVERIFY(data.left(headEnd).toLower().contains("content-length: "));
        QVERIFY2(data.mid(headEnd + 4).startsWith("HTTP/1.1 200"),
                 data.mid(headEnd + 4, 80).constData());
    }

    void expectContinueIsAnswered() {
        const auto socket = connected();
        QVERIFY(socket);
        const QByteArray body = R"({"email":"not an address"})";
        socket->write(requestHead("POST", "/auth/v1/otp",
                                  "Expect: 100-continue\r\nContent-Length: " +
                                      QByteArray::number(body.size()) + "\r\n\r\n"));
        QByteArray data;
        QElapsedTimer clock;
        clock.start();
        while (!data.contains("\r\n\r\n") && clock.elapsed() < 3000) {
            socket->waitForReadyRead(50);
            data += socket->readAll();
        }
        qInfo("figure: 100 Continue after %lld ms", static_cast<long long>(clock.elapsed()));
        QVERIFY2(data.startsWith("HTTP/1.1 100"), data.left(80).constData());
        socket->write(body);
        const auto reply = readReply(*socket);
        QCOMPARE(reply.status, 400);
    }

    // A lock request stuck behind a row lock past the deadline is answered
    // 503, and does not take effect once the row is free.
    void requestAnsweredAsFailedNeverTakesEffect() {
        const ServerBeside beside(backend->env, {"--db-timeout", "1"});
        QVERIFY2(beside.problem().isEmpty(), qPrintable(beside.problem()));
        const auto id = vault::create(backend->api, user, "2468");
        QVERIFY(!id.isEmpty());
        SuperuserDb holder(backend->env);
        QVERIFY(holder.exec("begin").ok);
        QVERIFY(holder.exec("select 1 from public.vaults where id = $1::uuid for update", {id}).ok);
        QElapsedTimer clock;
        clock.start();
        const auto reply =
            exchange(jsonRequest("PATCH", vault::lockPath(id), vault::lockBody(), user.accessToken),
                     beside.port());
        const auto answeredAfter = clock.elapsed();
        QVERIFY(holder.exec("rollback").ok);
        QTest::qWait(1500);
        const auto state = backend->db.exec(
            "select locked_at is not null from public.vaults where id = $1::uuid", {id});
        QVERIFY(state.ok);
        qInfo("figure: lock request behind a row lock: status %d after %lld ms; fast started "
              "once the row was free: %s",
              reply.status, static_cast<long long>(answeredAfter),
              qPrintable(state.rows.value(0).value(0)));
        QCOMPARE(reply.status, 503);
        QCOMPARE(state.rows.value(0).value(0), "f");
    }
    // Values of the wrong JSON type where a token holds a string or a number:
    // in the header of an unsigned token, and in the claims of one signed
    // with the project's secret. Sent as bearer, as apikey and on every kind
    // of route, each is refused like any bad token, and the server goes on.
    // (The sign-in routes are the auth service's own.)
    void tokensOfWrongTypesAreRefused_data() {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QByteArray>("claims");
        QTest::addColumn<bool>("signedWithSecret");
        const QByteArray anyClaims = "{}";
        QTest::newRow("alg a number") << QByteArray(R"({"alg":1})") << anyClaims << false;
        QTest::newRow("alg null") << QByteArray(R"({"alg":null})") << anyClaims << false;
        QTest::newRow("alg true") << QByteArray(R"({"alg":true})") << anyClaims << false;
        QTest::newRow("alg an array") << QByteArray(R"({"alg":["HS256"]})") << anyClaims << false;
        QTest::newRow("alg an object") << QByteArray(R"({"alg":{}})") << anyClaims << false;
        QTest::newRow("alg -0") << QByteArray(R"({"alg":-0})") << anyClaims << false;
        QTest::newRow("alg repeated")
            << QByteArray(R"({"alg":"HS256","alg":2})") << anyClaims << false;
        QTest::newRow("header an array") << QByteArray(R"(["HS256"])") << anyClaims << false;
        const QByteArray header = R"({"alg":"HS256","typ":"JWT"})";
        QTest::newRow("claims of wrong types")
            << header << QByteArray(R"({"sub":1,"role":["authenticated"],"session_id":{}})")
            << true;
        QTest::newRow("exp a string")
            << header << QByteArray(R"({"role":"anon","exp":"soon"})") << true;
        QTest::newRow("exp huge") << header << QByteArray(R"({"role":"anon","exp":1e400})") << true;
        QTest::newRow("claims an array") << header << QByteArray(R"(["anon"])") << true;
    }

    void tokensOfWrongTypesAreRefused() {
        QFETCH(QByteArray, header);
        QFETCH(QByteArray, claims);
        QFETCH(bool, signedWithSecret);
        const ServerBeside beside(backend->env, {});
        QVERIFY2(beside.problem().isEmpty(), qPrintable(beside.problem()));
        const auto part = [](const QByteArray& json) {
            return json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
        };
        QByteArray token = part(header) + "." + part(claims);
        if (signedWithSecret) {
            token += "." + part(QMessageAuthenticationCode::hash(token, backend->env.jwtSecret(),
                                                                 QCryptographicHash::Sha256));
        } else {
            token += ".x";
        }
        const QByteArray key = backend->api.anonKey();
        const struct {
            QByteArray line;
            QByteArray apikey;
            QByteArray bearer;
        } probes[] = {
            {"GET " + vault::latestPath(), key, token},
            {"GET " + vault::latestPath(), token, token},
            {"GET " + vault::latestPath(), token, {}},
            {"POST /rest/v1/rpc/create_vault", key, token},
            {"POST /functions/v1/start-fast", key, token},
            {"GET /nowhere", key, token},
            {"OPTIONS /", token, token},
        };
        for (const auto& probe : probes) {
            QByteArray bytes = probe.line + " HTTP/1.1\r\nHost: " + host.toUtf8() +
                               "\r\napikey: " + probe.apikey + "\r\n";
            if (!probe.bearer.isEmpty()) {
                bytes += "Authorization: Bearer " + probe.bearer + "\r\n";
            }
            bytes += "Content-Type: application/json\r\nContent-Length: 2\r\n\r\n{}";
            const auto reply = exchange(bytes, beside.port());
            const auto what = probe.line + " apikey " + (probe.apikey == key ? "key" : "token") +
                              (probe.bearer.isEmpty() ? " no bearer" : " bearer token");
            QVERIFY2(beside.running(), qPrintable("the server ended on " + what));
            QVERIFY2(reply.status != 0 && reply.status != 500,
                     qPrintable(what + ": " + QByteArray::number(reply.status) + " " + reply.body));
            if (!probe.line.startsWith("GET /nowhere") && !probe.line.startsWith("OPTIONS")) {
                QVERIFY2(reply.status == 401 || reply.status == 403 || reply.status == 404,
                         qPrintable(what + ": " + QByteArray::number(reply.status)));
            }
        }
        const auto after =
            exchange(getRequest(vault::latestPath(), user.accessToken), beside.port());
        QCOMPARE(after.status, 200);
    }
};

QTEST_GUILESS_MAIN(HostileRequestTest)
#include "HostileRequestTest.moc"
