// The server's small parts that guard it against hostile requests, without
// a backend: the nesting check, target decoding, log escaping and its rate
// limit, routing, the connection table, the work queue's
// turns, the REST query checks and the statuses of database errors.
#include "ClientAddress.h"
#include "ConnectionTable.h"
#include "DatabaseErrors.h"
#include "FunctionRelay.h"
#include "FunctionReply.h"
#include "FunctionRoutes.h"
#include "Identity.h"
#include "JsonDepth.h"
#include "Log.h"
#include "RestCatalog.h"
#include "RestQuery.h"
#include "Router.h"
#include "UrlCodec.h"
#include "WorkQueue.h"

#include <QTemporaryFile>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

using namespace vt::server;

class ServerPartsTest : public QObject {
    Q_OBJECT

private slots:
    // The database going away is a 503, whatever it says on its way out;
    // only errors about the caller's rights are 401 or 403.
    void databaseErrorsGetPostgrestStatuses_data() {
        QTest::addColumn<QString>("sqlstate");
        QTest::addColumn<bool>("anonymous");
        QTest::addColumn<int>("status");
        QTest::newRow("admin shutdown") << "57P01" << false << 503;
        QTest::newRow("crash shutdown") << "57P02" << false << 503;
        QTest::newRow("cannot connect now") << "57P03" << false << 503;
        QTest::newRow("connection failure") << "08006" << false << 503;
        QTest::newRow("too many connections") << "53300" << false << 503;
        QTest::newRow("statement cancelled") << "57014" << false << 500;
        QTest::newRow("no privilege, signed in") << "42501" << false << 403;
        QTest::newRow("no privilege, anonymous") << "42501" << true << 401;
        QTest::newRow("start_fast refusal") << "PT409" << false << 409;
    }
    void databaseErrorsGetPostgrestStatuses() {
        QFETCH(QString, sqlstate);
        QFETCH(bool, anonymous);
        QFETCH(int, status);
        QCOMPARE(statusForSqlState(sqlstate.toStdString(), anonymous), status);
    }

    void nestingIsBounded_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("within");
        QTest::newRow("flat object") << QByteArray(R"({"a":[1,2],"b":{"c":3}})") << true;
        QTest::newRow("at the limit") << QByteArray(32, '[') + QByteArray(32, ']') << true;
        QTest::newRow("one past") << QByteArray(33, '[') + QByteArray(33, ']') << false;
        QTest::newRow("13,000 arrays") << QByteArray(13000, '[') << false;
        QTest::newRow("objects") << QByteArray(40, '{').replace("{", "{\"a\":") << false;
        QTest::newRow("brackets in a string")
            << QByteArray("{\"a\":\"") + QByteArray(100, '[') + "\"}" << true;
        QTest::newRow("escaped quote keeps the string open")
            << QByteArray("[\"\\\"") + QByteArray(60, '[') + "\"]" << true;
        QTest::newRow("closing first") << QByteArray("]]]]") + QByteArray(10, '[') << true;
    }
    void nestingIsBounded() {
        QFETCH(QByteArray, text);
        QFETCH(bool, within);
        QCOMPARE(json_depth::within(text.toStdString(), json_depth::limit), within);
    }

    void targetsDecode_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("query");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QByteArray>("decoded");
        QTest::newRow("plain") << QByteArray("/rest/v1/vaults") << false << true
                               << QByteArray("/rest/v1/vaults");
        QTest::newRow("escape") << QByteArray("a%20b%2Fc") << false << true << QByteArray("a b/c");
        QTest::newRow("plus in a path") << QByteArray("a+b") << false << true << QByteArray("a+b");
        QTest::newRow("plus in a query") << QByteArray("a+b") << true << true << QByteArray("a b");
        QTest::newRow("line break") << QByteArray("x%0Ay") << false << true << QByteArray("x\ny");
        QTest::newRow("two-byte UTF-8")
            << QByteArray("%C3%A9") << false << true << QByteArray("\xC3\xA9");
        QTest::newRow("invalid UTF-8") << QByteArray("%FF") << false << false << QByteArray();
        QTest::newRow("overlong") << QByteArray("%C0%AF") << false << false << QByteArray();
        QTest::newRow("surrogate") << QByteArray("%ED%A0%80") << false << false << QByteArray();
        QTest::newRow("cut sequence") << QByteArray("%E2%82") << false << false << QByteArray();
        QTest::newRow("NUL") << QByteArray("a%00") << false << false << QByteArray();
        QTest::newRow("bad escape") << QByteArray("%G1") << false << false << QByteArray();
        QTest::newRow("short escape") << QByteArray("%4") << false << false << QByteArray();
    }
    void targetsDecode() {
        QFETCH(QByteArray, text);
        QFETCH(bool, query);
        QFETCH(bool, valid);
        QFETCH(QByteArray, decoded);
        const auto result = url::decode(text.toStdString(), query);
        QCOMPARE(result.has_value(), valid);
        if (valid) {
            QCOMPARE(QByteArray::fromStdString(*result), decoded);
        }
    }

    void queryStringsSplit() {
        const auto params = url::parseQuery("select=id,name&id=eq.1&id=eq.2&flag&a%3Db=c%26d");
        QVERIFY(params.has_value());
        QCOMPARE(params->count("id"), 2u);
        QCOMPARE(params->find("select")->second, "id,name");
        QCOMPARE(params->find("flag")->second, "");
        QCOMPARE(params->find("a=b")->second, "c&d");
        QVERIFY(!url::parseQuery("a=%FF").has_value());
    }

    void loggedValuesCannotStartALine_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("logged");
        QTest::newRow("line break") << QByteArray("/x\nvantoria-server: forged")
                                    << QByteArray("/x\\x0Avantoria-server: forged");
        QTest::newRow("carriage return") << QByteArray("a\rb") << QByteArray("a\\x0Db");
        QTest::newRow("escape sequence") << QByteArray("\x1b[2J") << QByteArray("\\x1B[2J");
        QTest::newRow("backslash") << QByteArray("a\\x0A") << QByteArray("a\\x5Cx0A");
        QTest::newRow("UTF-8 stays") << QByteArray("caf\xC3\xA9") << QByteArray("caf\xC3\xA9");
        QTest::newRow("invalid UTF-8") << QByteArray("a\xFF") << QByteArray("a\\xFF");
    }
    void loggedValuesCannotStartALine() {
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, logged);
        QCOMPARE(QByteArray::fromStdString(Log::escaped(value.toStdString())), logged);
    }

    void repeatedLogLinesAreHeldBack() {
        std::ostringstream out;
        Log log(out, 3, std::chrono::seconds(3600));
        for (int i = 0; i < 50; ++i) {
            log.write("request failed", "GET /x failed");
        }
        log.write("other", "something else");
        const auto text = QString::fromStdString(out.str());
        QCOMPARE(text.count("GET /x failed"), 3);
        QCOMPARE(text.count("something else"), 1);
    }

    // The client address SQL sees comes from the connection, whatever the
    // client sends, and every loopback address is one client.
    void requestHeadersCarryTheConnectionsAddress_data() {
        QTest::addColumn<QString>("peer");
        QTest::addColumn<QString>("seen");
        QTest::newRow("IPv4 loopback") << "127.0.0.1"
                                       << "127.0.0.1";
        QTest::newRow("another IPv4 loopback") << "127.8.9.10"
                                               << "127.0.0.1";
        QTest::newRow("IPv6 loopback") << "::1"
                                       << "127.0.0.1";
        QTest::newRow("IPv4-mapped loopback") << "::ffff:127.0.0.2"
                                              << "127.0.0.1";
        QTest::newRow("another host") << "192.0.2.4"
                                      << "192.0.2.4";
    }
    void requestHeadersCarryTheConnectionsAddress() {
        QFETCH(QString, peer);
        QFETCH(QString, seen);
        vt::server::http::Request request;
        request.clientAddress = peer.toStdString();
        request.headers = {{"X-Forwarded-For", "203.0.113.1"},
                           {"Authorization", "Bearer secret.token.here"},
                           {"apikey", "sb_publishable_key"},
                           {"Prefer", "return=representation"},
                           {"prefer", "return=minimal"}};
        const auto headers = QJsonDocument::fromJson(
                                 QByteArray::fromStdString(vt::server::requestHeadersJson(request)))
                                 .object();
        QCOMPARE(headers.value("x-forwarded-for").toString(), seen);
        QCOMPARE(headers.value("prefer").toString(), "return=representation");
        QVERIFY(!headers.contains("authorization") && !headers.contains("apikey"));
        QCOMPARE(headers.size(), 2);
    }

    // Only the function workers, which hold the relay secret, may name the
    // client's address; everyone else's X-Forwarded-For is ignored.
    void relayedAddressNeedsTheSecret_data() {
        QTest::addColumn<QString>("relay");
        QTest::addColumn<QString>("forwarded");
        QTest::addColumn<QString>("seen");
        const QString secret(40, 's');
        QTest::newRow("the worker's secret") << secret << "198.51.100.7, 10.0.0.1"
                                             << "198.51.100.7";
        QTest::newRow("the worker's secret, IPv6") << secret << "2001:db8::5"
                                                   << "2001:db8::5";
        QTest::newRow("no relay header") << QString() << "198.51.100.7"
                                         << "127.0.0.1";
        QTest::newRow("a wrong secret") << QString(40, 'x') << "198.51.100.7"
                                        << "127.0.0.1";
        QTest::newRow("a prefix of the secret") << secret.left(39) << "198.51.100.7"
                                                << "127.0.0.1";
        QTest::newRow("the secret, no address") << secret << "not an address"
                                                << "127.0.0.1";
    }
    void relayedAddressNeedsTheSecret() {
        QFETCH(QString, relay);
        QFETCH(QString, forwarded);
        QFETCH(QString, seen);
        const vt::server::FunctionRelay trusted(std::string(40, 's'));
        vt::server::http::Request request;
        request.clientAddress = "127.0.0.1";
        request.headers = {{"X-Forwarded-For", forwarded.toStdString()}};
        if (!relay.isNull()) {
            request.headers.emplace_back("x-vantoria-relay", relay.toStdString());
        }
        trusted.admit(request);
        QCOMPARE(QString::fromStdString(request.clientAddress), seen);
        QVERIFY(!request.hasHeader(vt::server::FunctionRelay::header));
        const auto headers = QJsonDocument::fromJson(
                                 QByteArray::fromStdString(vt::server::requestHeadersJson(request)))
                                 .object();
        QCOMPARE(headers.value("x-forwarded-for").toString(), seen);
    }

    void functionsFileIsChecked_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("two functions") << QByteArray("start-fast /run/b/functions/start-fast.sock "
                                                     "true\npin-mailer /run/b/p.sock false\n")
                                       << true;
        QTest::newRow("no socket") << QByteArray("start-fast true\n") << false;
        QTest::newRow("a port") << QByteArray("start-fast 40001 true\n") << false;
        QTest::newRow("a relative path") << QByteArray("start-fast run/s.sock true\n") << false;
        QTest::newRow("a path going up")
            << QByteArray("start-fast /run/../etc/s.sock true\n") << false;
        QTest::newRow("a path too long for a socket")
            << QByteArray("start-fast /" + QByteArray(107, 'a') + " true\n") << false;
        QTest::newRow("a path as name") << QByteArray("../x /run/s.sock true\n") << false;
        QTest::newRow("verify_jwt misspelt") << QByteArray("start-fast /run/s.sock yes\n") << false;
    }
    void functionsFileIsChecked() {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write(text);
        file.close();
        if (!valid) {
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, (void)vt::server::loadHostedFunctions(
                                                             file.fileName().toStdString()));
            return;
        }
        const auto functions = vt::server::loadHostedFunctions(file.fileName().toStdString());
        QCOMPARE(functions.size(), std::size_t(2));
        QCOMPARE(functions[0].name, std::string("start-fast"));
        QCOMPARE(functions[0].socketPath, std::string("/run/b/functions/start-fast.sock"));
        QVERIFY(functions[0].verifyJwt);
        QVERIFY(!functions[1].verifyJwt);
    }

    // A worker's reply reaches the caller without the fields of its own
    // connection, and a reply that is none (no valid status, cut short, too
    // long) is nothing.
    void workerRepliesAreRelayed_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status"); // 0: not a reply
        const QByteArray head = "HTTP/1.1 201 Created\r\nContent-Type: application/json\r\n";
        QTest::newRow("plain") << head + "Content-Length: 2\r\nX-Kept: 1\r\n\r\n{}" << 201;
        QTest::newRow("connection fields dropped")
            << head +
                   "Connection: keep-alive\r\nX-Vantoria-Relay: s\r\nX-Forwarded-For: "
                   "1.2.3.4\r\nX-Kept: 1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n"
            << 201;
        QTest::newRow("ended by the connection") << head + "X-Kept: 1\r\n\r\n{}" << 201;
        QTest::newRow("status 000")
            << QByteArray("HTTP/1.1 000 None\r\nContent-Length: 0\r\n\r\n") << 502;
        QTest::newRow("status 999")
            << QByteArray("HTTP/1.1 999 Odd\r\nContent-Length: 0\r\n\r\n") << 502;
        QTest::newRow("cut short") << head + "Content-Length: 10\r\n\r\n{}" << 0;
        QTest::newRow("over the limit")
            << head + "Content-Length: 65\r\n\r\n" + QByteArray(65, 'x') << 0;
        QTest::newRow("no reply") << QByteArray("hello") << 0;
    }
    void workerRepliesAreRelayed() {
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        const auto relayed = vt::server::function_reply::relayed(reply.toStdString(), 64);
        QCOMPARE(relayed.has_value(), status != 0);
        if (!relayed) {
            return;
        }
        QCOMPARE(relayed->status, status);
        if (status == 201) {
            QCOMPARE(relayed->contentType, std::string("application/json"));
            QCOMPARE(relayed->body, std::string("{}"));
            QCOMPARE(relayed->headers.size(), std::size_t(1));
            QCOMPARE(relayed->headers[0].first, std::string("X-Kept"));
        }
    }

    void loopbackAddressesAreOneClient_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("key");
        QTest::newRow("127.0.0.1") << "127.0.0.1"
                                   << "loopback";
        QTest::newRow("127.9.8.7") << "127.9.8.7"
                                   << "loopback";
        QTest::newRow("::1") << "::1"
                             << "loopback";
        QTest::newRow("mapped") << "::ffff:127.0.0.2"
                                << "loopback";
        QTest::newRow("other v4") << "192.0.2.1"
                                  << "192.0.2.1";
        QTest::newRow("other v6") << "2001:db8::1"
                                  << "2001:db8::1";
    }
    void loopbackAddressesAreOneClient() {
        QFETCH(QString, address);
        QFETCH(QString, key);
        QCOMPARE(QString::fromStdString(clientKey(address.toStdString())), key);
    }

    void connectionTableEvictsTheLongestIdle() {
        ConnectionTable table(4, 3);
        const auto t0 = ConnectionTable::Clock::now();
        const auto at = [&](int seconds) { return t0 + std::chrono::seconds(seconds); };
        std::vector<std::string> evicted;
        const auto admit = [&](const std::string& address, const std::string& name, int when) {
            return table.admit(
                address, [&evicted, name] { evicted.push_back(name); }, at(when));
        };
        const auto a1 = admit("a", "a1", 0);
        const auto a2 = admit("a", "a2", 1);
        const auto a3 = admit("a", "a3", 2);
        QVERIFY(a1 && a2 && a3);
        table.setIdle(*a1, false, at(3)); // a1 is busy
        // Address a at its share: its own longest idle (a2) makes room.
        const auto a4 = admit("a", "a4", 4);
        QVERIFY(a4);
        QCOMPARE(evicted, std::vector<std::string>{"a2"});
        table.remove(*a2);
        QCOMPARE(table.size(), 3u);
        // b fits; then the table is full and c takes the longest idle of all.
        const auto b1 = admit("b", "b1", 5);
        QVERIFY(b1);
        const auto c1 = admit("c", "c1", 6);
        QVERIFY(c1);
        QCOMPARE(evicted.back(), "a3");
        // Nobody idle: refused.
        for (const auto id : {*a4, *b1, *c1}) {
            table.setIdle(id, false, at(7));
        }
        QVERIFY(!admit("d", "d1", 8));
        QCOMPARE(table.size(), 4u);
    }

    void workQueueServesCallersInTurn() {
        WorkQueue work(4, 100, 2);
        std::mutex mutex;
        std::condition_variable changed;
        bool released = false;
        std::vector<std::string> started;
        std::atomic<int> done = 0;
        const auto task = [&](const std::string& name, bool block) {
            return [&, name, block] {
                std::unique_lock lock(mutex);
                started.push_back(name);
                changed.notify_all();
                if (block) {
                    changed.wait(lock, [&] { return released; });
                }
                ++done;
            };
        };
        // The greedy caller queues ten blocking tasks; only two run.
        for (int i = 0; i < 10; ++i) {
            QVERIFY(work.submit("greedy", task("greedy", true)));
        }
        QVERIFY(work.submit("other", task("other", false)));
        const auto count = [&](const char* name) {
            return std::count(started.begin(), started.end(), name);
        };
        bool otherServed = false;
        long greedyRunning = 0;
        {
            std::unique_lock lock(mutex);
            otherServed = changed.wait_for(lock, std::chrono::seconds(5), [&] {
                return count("other") == 1 && count("greedy") == 2;
            });
            // Time for a third greedy task to start, were it allowed to.
            changed.wait_for(lock, std::chrono::milliseconds(100), [] { return false; });
            greedyRunning = count("greedy");
            released = true;
        }
        changed.notify_all();
        QVERIFY(otherServed);
        QCOMPARE(greedyRunning, 2);
        QTRY_COMPARE(done.load(), 11);
    }

    void selectAndFiltersAreChecked_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("code"); // empty: accepted
        QTest::newRow("plain select") << "select"
                                      << "id,name"
                                      << "";
        QTest::newRow("repeated column") << "select"
                                         << "id,name,id"
                                         << "PGRST100";
        QTest::newRow("uuid id") << "id"
                                 << "eq.6f1c2d9e-3b8a-4c1d-9e7f-0a1b2c3d4e5f"
                                 << "";
        QTest::newRow("not a uuid") << "id"
                                    << "eq.x' or 1=1"
                                    << "22P02";
        QTest::newRow("uuid, one digit short") << "id"
                                               << "eq.6f1c2d9e-3b8a-4c1d-9e7f-0a1b2c3d4e5"
                                               << "22P02";
        QTest::newRow("status, any text") << "lock_status"
                                          << "eq.whatever"
                                          << "";
    }
    void selectAndFiltersAreChecked() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, code);
        const auto* table = rest::findTable("vaults");
        QVERIFY(table != nullptr);
        const http::Params params{{key.toStdString(), value.toStdString()}};
        const auto parsed = rest::parseQuery(*table, params);
        const auto* parseError = std::get_if<rest::QueryError>(&parsed);
        const auto valueError =
            parseError == nullptr ? rest::checkValues(std::get<rest::Query>(parsed)) : std::nullopt;
        const auto* error = parseError != nullptr ? parseError
                            : valueError          ? &*valueError
                                                  : nullptr;
        QCOMPARE(error != nullptr ? QString::fromStdString(error->code) : QString(), code);
        if (error != nullptr) {
            QCOMPARE(error->status, 400);
        }
    }

    void routesMatchSegments_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("route"); // -1: none
        QTest::addColumn<QByteArray>("match");
        QTest::newRow("literal") << QByteArray("POST") << QByteArray("/auth/v1/otp") << 0
                                 << QByteArray();
        QTest::newRow("literal, other method")
            << QByteArray("GET") << QByteArray("/auth/v1/otp") << -1 << QByteArray();
        QTest::newRow("literal with a tail")
            << QByteArray("POST") << QByteArray("/auth/v1/otp/x") << -1 << QByteArray();
        QTest::newRow("segment") << QByteArray("GET") << QByteArray("/rest/v1/vaults") << 1
                                 << QByteArray("vaults");
        QTest::newRow("segment with a slash")
            << QByteArray("GET") << QByteArray("/rest/v1/rpc/x") << -1 << QByteArray();
        QTest::newRow("empty segment")
            << QByteArray("GET") << QByteArray("/rest/v1/") << -1 << QByteArray();
        QTest::newRow("rest") << QByteArray("POST") << QByteArray("/functions/v1/a/b") << 2
                              << QByteArray("a/b");
    }
    void routesMatchSegments() {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(int, route);
        QFETCH(QByteArray, match);
        http::Router router;
        int called = -1;
        router.add("POST", "/auth/v1/otp", [&](const auto&, auto&) { called = 0; });
        router.add("GET", "/rest/v1/:", [&](const auto&, auto&) { called = 1; });
        router.add("POST", "/functions/v1/*", [&](const auto&, auto&) { called = 2; });
        http::Request request;
        request.method = method.toStdString();
        request.path = path.toStdString();
        const auto* handler = router.find(request);
        QCOMPARE(handler != nullptr, route >= 0);
        if (handler != nullptr) {
            http::Response response;
            (*handler)(request, response);
            QCOMPARE(called, route);
            QCOMPARE(QByteArray::fromStdString(request.matches.at(1)), match);
        }
    }
};

QTEST_GUILESS_MAIN(ServerPartsTest)
#include "ServerPartsTest.moc"
