#include "automation/MacServices.h"
#include "platform/mac/MacServicesMac.h"

#include <QElapsedTimer>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

using namespace vt;

// The real Mac services on a Mac without any grant: what each member gives back.
class MacServicesContractTest : public QObject {
    Q_OBJECT

    mac::MacServicesMac mac;

private slots:
    // NSRunningApplication's lists change only while the main run loop turns in a common
    // mode; a QCoreApplication turns it only with Qt's Core Foundation dispatcher, which
    // the test's environment selects. Without it a new process might never be seen.
    void initTestCase() {
        QVERIFY2(qEnvironmentVariable("QT_EVENT_DISPATCHER_CORE_FOUNDATION") == "1",
                 "run with QT_EVENT_DISPATCHER_CORE_FOUNDATION=1 (ctest sets it)");
    }

    void anUnknownBundleHasNoApplicationAndNoLocation() {
        const QString unknown = QStringLiteral("app.vantoria.no-such-application");
        QVERIFY(mac.runningApplications(unknown).empty());
        QCOMPARE(mac.applicationLocation(unknown), std::nullopt);
    }

    void finderRunsWithARealProcess() {
        const auto finders = mac.runningApplications(QStringLiteral("com.apple.finder"));
        QVERIFY(!finders.empty());
        QCOMPARE(finders.front().bundleIdentifier, QStringLiteral("com.apple.finder"));
        QVERIFY(finders.front().processIdentifier > 0);
    }

    void theFrontmostIdentifierIsNeverEmpty() {
        const auto front = mac.frontmostBundleIdentifier();
        if (front)
            QVERIFY(!front->isEmpty());
    }

    void systemEventsStartsInTheBackgroundAndReportsOnce() {
        const auto location = mac.applicationLocation(QStringLiteral("com.apple.systemevents"));
        QVERIFY(location.has_value());
        QVERIFY(location->isLocalFile());
        QVERIFY(location->path().contains(QLatin1String("System Events.app")));

        auto calls = std::make_shared<std::atomic<int>>(0);
        mac.openInBackground(*location, [calls] { ++*calls; });
        QTRY_COMPARE_WITH_TIMEOUT(calls->load(), 1, 30000);
        QTest::qWait(1000);
        QCOMPARE(calls->load(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(
            !mac.runningApplications(QStringLiteral("com.apple.systemevents")).empty(), 10000);
    }

    void scriptResults_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("number");
        QTest::newRow("returns nothing") << "return" << false << QString() << 0;
        QTest::newRow("error with message and number")
            << "error \"boom\" number 42" << true << "boom" << 42;
    }
    void scriptResults() {
        QFETCH(QString, source);
        QFETCH(bool, fails);
        const auto script = mac.makeScript(source);
        QVERIFY(script);
        const auto error = script->execute();
        QCOMPARE(error.has_value(), fails);
        if (!fails)
            return;
        QTEST(error->message.value_or(QString()), "message");
        QTEST(error->number.value_or(0), "number");
    }

    // Read off the main thread, as the app does.
    void anAbsentTargetIsNotRunning() {
        std::optional<int> status;
        std::thread([this, &status] {
            status =
                mac.automationStatus(QStringLiteral("app.vantoria.no-such-application"), false);
        }).join();
        QCOMPARE(status, std::optional<int>(automation_status::kTargetNotRunning));
    }

    void theTrustCheckDoesNotBlock() {
        QElapsedTimer timer;
        timer.start();
        (void)mac.isAccessibilityTrusted();
        QVERIFY(timer.elapsed() < 2000);
    }
};

QTEST_GUILESS_MAIN(MacServicesContractTest)
#include "MacServicesContractTest.moc"
