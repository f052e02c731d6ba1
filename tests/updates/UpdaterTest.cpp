#include "updates/Updater.h"
#include "support/EventLoop.h"
#include "support/ScriptedTransport.h"
#include "updates/FeedUpdateFramework.h"

#include <QSignalSpy>
#include <QtTest>

using namespace vt;

class UpdaterTest : public QObject {
    Q_OBJECT
private slots:
    void developmentBuildIsInert() {
        test::ScriptedTransport transport;
        FeedUpdateFramework framework(transport, "https://updates.test/feed.json", "1.0.0");
        Updater updater(framework, /*devBuild=*/true);
        QVERIFY(!updater.hasController());
        QVERIFY(!updater.canCheck());
        updater.checkForUpdates();
        test::settle();
        QVERIFY(transport.sent.empty());
    }

    void busyRefusesEveryCheck() {
        test::ScriptedTransport transport;
        FeedUpdateFramework framework(transport, "https://updates.test/feed.json", "1.0.0");
        Updater updater(framework, false);
        QVERIFY(updater.hasController());
        QVERIFY(updater.canCheck());
        QCOMPARE(updater.mayPerformUpdateCheck(), std::nullopt);

        bool busy = true;
        updater.isBusy = [&busy] { return busy; };
        QSignalSpy reports(&updater, &Updater::reported);
        updater.checkForUpdates();
        test::settle();
        QVERIFY(transport.sent.empty());
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports[0][1].toString(),
                 QStringLiteral("Finish or cancel the fast you're setting up first."));
        QCOMPARE(
            updater.mayPerformUpdateCheck(),
            (UpdateRefusal{"Vantoria", 1, "Finish or cancel the fast you're setting up first."}));

        busy = false;
        updater.checkForUpdates();
        test::settle();
        QCOMPARE(transport.sent.size(), size_t(1));
    }

    void feedVerdicts_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("feed");
        QTest::addColumn<QString>("title");
        QTest::newRow("newer") << 200 << QByteArray("{\"version\":\"1.2.0\"}")
                               << "A new version of Vantoria is available!";
        QTest::newRow("same") << 200 << QByteArray("{\"version\":\"1.0\"}") << "You're up to date!";
        QTest::newRow("older") << 200 << QByteArray("{\"version\":\"0.9.9\"}")
                               << "You're up to date!";
        QTest::newRow("garbage") << 200 << QByteArray("<html>") << "Update Error";
        QTest::newRow("version not a string")
            << 200 << QByteArray("{\"version\":2}") << "Update Error";
        QTest::newRow("server error")
            << 500 << QByteArray("{\"version\":\"9.0\"}") << "Update Error";
        QTest::newRow("unreachable") << 0 << QByteArray() << "Update Error";
    }
    void feedVerdicts() {
        QFETCH(int, status);
        QFETCH(QByteArray, feed);
        test::ScriptedTransport transport;
        FeedUpdateFramework framework(transport, "https://updates.test/feed.json", "1.0.0");
        Updater updater(framework, false);
        QSignalSpy reports(updater.controller(), &UpdateController::reported);

        updater.checkForUpdates();
        test::settle();
        QVERIFY(!updater.canCheck());
        updater.checkForUpdates(); // a second request while one runs is ignored
        QCOMPARE(transport.sent.size(), size_t(1));
        QCOMPARE(transport.lastSent().url.toString(),
                 QStringLiteral("https://updates.test/feed.json"));
        if (status == 0)
            transport.failTransfer();
        else
            transport.reply(status, feed);
        test::settle();
        QVERIFY(updater.canCheck());
        QCOMPARE(reports.size(), 1);
        QTEST(reports[0][0].toString(), "title");
    }

    // Without a feed there is nothing to check against: no controller (so no menu
    // command), rather than an "up to date" that checked nothing.
    void noFeedMeansNoController_data() {
        QTest::addColumn<QString>("feed");
        QTest::newRow("empty") << "";
        QTest::newRow("not a web address") << "feed.json";
    }
    void noFeedMeansNoController() {
        QFETCH(QString, feed);
        test::ScriptedTransport transport;
        FeedUpdateFramework framework(transport, feed, "1.0.0");
        Updater updater(framework, false);
        QVERIFY(!updater.hasController());
        QVERIFY(!updater.canCheck());
        updater.checkForUpdates();
        test::settle();
        QVERIFY(transport.sent.empty());
    }
};

QTEST_GUILESS_MAIN(UpdaterTest)
#include "UpdaterTest.moc"
