#include "ConnectProxy.h"
#include "TestCa.h"
#include "WireServer.h"
#include "backend/ProxyChoice.h"
#include "backend/SocketHttpTransport.h"
#include "backend/Supabase.h"
#include "support/EventLoop.h"

#include <QSslConfiguration>
#include <QtTest>

using namespace vt;
using namespace vt::test;
using namespace std::chrono_literals;

namespace {

const QByteArray kRows = "[{\"id\":\"a\"}]";
const char* const kProxyVariables[] = {"http_proxy", "https_proxy", "all_proxy", "no_proxy",
                                       "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "NO_PROXY"};

QByteArray rowsReply() {
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
           QByteArray::number(kRows.size()) + "\r\nConnection: close\r\n\r\n" + kRows;
}

// The process's proxy settings for one test, cleared before and after.
class ProxyEnvironment {
public:
    explicit ProxyEnvironment(const QList<QPair<QByteArray, QByteArray>>& variables) {
        clear();
        for (const auto& [name, value] : variables)
            qputenv(name.constData(), value);
    }
    ~ProxyEnvironment() { clear(); }

private:
    static void clear() {
        for (const char* name : kProxyVariables)
            qunsetenv(name);
    }
};

} // namespace

// Requests follow the proxy the system names for their address: a local proxy that only
// tunnels stands in for a company's.
class ProxyTest : public QObject {
    Q_OBJECT

    TestCa ca_;

private slots:
    void initTestCase() {
        ca_ = TestCa::make();
        ca_.trust();
    }

    void onlyTunnellingProxiesAreUsed_data() {
        QTest::addColumn<QList<QNetworkProxy>>("candidates");
        QTest::addColumn<int>("chosen");

        const QNetworkProxy http(QNetworkProxy::HttpProxy, QStringLiteral("proxy"), 3128);
        const QNetworkProxy socks(QNetworkProxy::Socks5Proxy, QStringLiteral("socks"), 1080);
        const QNetworkProxy caching(QNetworkProxy::HttpCachingProxy, QStringLiteral("cache"), 80);
        const QNetworkProxy direct(QNetworkProxy::NoProxy);
        QTest::newRow("nothing named: direct") << QList<QNetworkProxy>{} << -1;
        QTest::newRow("an HTTP proxy") << QList<QNetworkProxy>{http} << 0;
        QTest::newRow("a caching proxy is passed over")
            << QList<QNetworkProxy>{caching, socks} << 1;
        QTest::newRow("direct named before a proxy") << QList<QNetworkProxy>{direct, http} << 0;
        QTest::newRow("only a caching proxy: direct") << QList<QNetworkProxy>{caching} << -1;
    }
    void onlyTunnellingProxiesAreUsed() {
        QFETCH(QList<QNetworkProxy>, candidates);
        QFETCH(int, chosen);
        const QNetworkProxy expected =
            chosen < 0 ? QNetworkProxy(QNetworkProxy::NoProxy) : candidates.at(chosen);
        QCOMPARE(firstTunnel(candidates), expected);
    }

    // The address's host, vantoria.test, exists only behind the proxy (which ends every
    // tunnel at the test server): a request that arrives went through it, and one sent
    // direct finds no such host. (Loopback names are never proxied.)
    void httpsFollowsTheSystemsProxy_data() {
        QTest::addColumn<bool>("withNoProxy");
        QTest::addColumn<bool>("tunnelled");
        QTest::newRow("https_proxy alone: tunnelled through it") << false << true;
        QTest::newRow("no_proxy names the host: direct") << true << false;
    }
    void httpsFollowsTheSystemsProxy() {
        QFETCH(bool, withNoProxy);
        QFETCH(bool, tunnelled);
        if (ca_.authority.isNull())
            QSKIP("no test certificate authority without OpenSSL");

        WireServer server(WireServer::Script{rowsReply()}, &ca_);
        ConnectProxy proxy;
        QList<QPair<QByteArray, QByteArray>> variables{{"https_proxy", proxy.address().toUtf8()}};
        if (withNoProxy)
            variables.emplaceBack("no_proxy", "vantoria.test");
        const ProxyEnvironment environment(variables);

        QUrl url(server.baseURL() + QStringLiteral("/rest/v1/vaults"));
        url.setHost(QStringLiteral("vantoria.test"));
        SocketHttpTransport transport;
        HttpRequest request;
        request.method = "GET";
        request.url = url;
        request.deadline = 5s;
        const Task<HttpReply> task = transport.perform(std::move(request));
        if (tunnelled) {
            HttpReply reply;
            try {
                reply = runUntilDone(task, 8s);
            } catch (const std::exception& error) {
                QFAIL(error.what());
            }
            QCOMPARE(reply.status, 200);
            QCOMPARE(reply.body, kRows);
            QCOMPARE(server.requestLines, QList<QByteArray>{"GET /rest/v1/vaults HTTP/1.1"});
            QCOMPARE(proxy.requestLines,
                     QList<QByteArray>{"CONNECT vantoria.test:" + QByteArray::number(url.port()) +
                                       " HTTP/1.1"});
        } else {
            QVERIFY_THROWS_EXCEPTION(TransferFailed, runUntilDone(task, 8s));
            QCOMPARE(proxy.requestLines, QList<QByteArray>{});
            QCOMPARE(server.requestLines, QList<QByteArray>{});
        }
    }

    void aProxyAskingForCredentialsIsNamed() {
        ConnectProxy proxy(/*demandCredentials=*/true);
        const ProxyEnvironment environment({{"https_proxy", proxy.address().toUtf8()}});
        SocketHttpTransport transport;
        const Supabase supabase(transport, QStringLiteral("https://vantoria.invalid"),
                                QStringLiteral("key"), 5s, 5s);
        try {
            runUntilDone(supabase.send(QStringLiteral("GET"), QStringLiteral("/rest/v1/vaults")),
                         8s);
            QFAIL("the request went through a proxy that wants credentials");
        } catch (const Supabase::Failure& failure) {
            QCOMPARE(failure.status, 0);
            QCOMPARE(failure.code, QStringLiteral("proxy_auth"));
            QCOMPARE(failure.message, Supabase::proxyRefused().message);
        }
        QCOMPARE(proxy.requestLines, QList<QByteArray>{"CONNECT vantoria.invalid:443 HTTP/1.1"});
    }
};

QTEST_GUILESS_MAIN(ProxyTest)
#include "ProxyTest.moc"
