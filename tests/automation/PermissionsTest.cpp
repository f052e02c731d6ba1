#include "automation/Permissions.h"
#include "support/EventLoop.h"
#include "support/VirtualClock.h"
#include "support/mac/FakeMac.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QThreadPool>
#include <QtTest>

#include <algorithm>

using namespace vt;
using namespace std::chrono_literals;
using State = Permissions::State;

namespace {

const QString kSystemEvents = QStringLiteral("com.apple.systemevents");
const QUrl kAccessibilityPane(QStringLiteral(
    "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility"));
const QUrl kAutomationPane(
    QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Automation"));

int count(const std::vector<QString>& log, const QString& entry) {
    return int(std::count(log.begin(), log.end(), entry));
}

int launches(const test::FakeMac& mac) {
    return int(std::count_if(mac.log.begin(), mac.log.end(),
                             [](const QString& entry) { return entry.startsWith("launch "); }));
}

// Until the Automation query under way has handed its status to the main thread.
[[nodiscard]] bool queried(const Permissions& permissions) {
    const bool done = QTest::qWaitFor([&] { return !permissions.automationQueryUnderWay(); }, 5000);
    test::settle();
    return done;
}

// Timer ticks, each with its reading taken.
[[nodiscard]] bool tick(test::VirtualClock& clock, const Permissions& permissions, int ticks = 1) {
    for (int i = 0; i < ticks; ++i) {
        clock.advance(1s);
        if (!queried(permissions))
            return false;
    }
    return true;
}

} // namespace

class PermissionsTest : public QObject {
    Q_OBJECT
private slots:
    void freshStartWaitsForSystemEvents() {
        test::VirtualClock clock;
        test::FakeMac mac; // System Events not running
        Permissions permissions(mac, clock);
        QSignalSpy automationChanges(&permissions, &Permissions::automationChanged);

        // Launch first, then the first reading, which is not taken on the main thread.
        QCOMPARE(mac.log.at(0), "locate " + kSystemEvents);
        QVERIFY(mac.log.at(1).startsWith("launch "));
        QCOMPARE(mac.log.at(2), "trusted");
        QVERIFY(queried(permissions));
        QCOMPARE(mac.reads(), 1);
        QCOMPARE(permissions.automation(), State::Checking);

        // Every tick reads again, but no second launch while one is under way.
        QVERIFY(tick(clock, permissions, 3));
        QCOMPARE(mac.reads(), 4);
        QCOMPARE(launches(mac), 1);
        QCOMPARE(permissions.automation(), State::Checking);

        // Reported from another thread; the state is read on the next tick.
        mac.setAutomationStatus(-1744);
        mac.finishLaunch();
        test::settle();
        QCOMPARE(permissions.automation(), State::Checking);
        QVERIFY(tick(clock, permissions));
        QCOMPARE(permissions.automation(), State::NotAsked);
        QVERIFY(!mac.queriedOnMainThread());
        QCOMPARE(automationChanges.size(), 1);
        QCOMPARE(launches(mac), 1);
    }

    void launchThatEndsWithoutSystemEventsIsTriedAgain() {
        test::VirtualClock clock;
        test::FakeMac mac;
        Permissions permissions(mac, clock);
        QVERIFY(queried(permissions));
        mac.finishLaunch(); // reported, yet System Events still does not run
        test::settle();
        QVERIFY(tick(clock, permissions));
        QCOMPARE(launches(mac), 2);
        QCOMPARE(permissions.automation(), State::Checking);
    }

    void systemEventsNowhereToBeFound() {
        test::VirtualClock clock;
        test::FakeMac mac;
        mac.systemEventsLocation.reset();
        Permissions permissions(mac, clock);
        QVERIFY(queried(permissions));
        QVERIFY(tick(clock, permissions, 2));
        QCOMPARE(launches(mac), 0);
        QCOMPARE(count(mac.log, "locate " + kSystemEvents), 4); // constructor, first read, 2 ticks
        QCOMPARE(permissions.automation(), State::Checking);
    }

    void statusCodesMapToStates_data() {
        QTest::addColumn<std::optional<int>>("status");
        QTest::addColumn<State>("state");
        QTest::addColumn<int>("launchesAfterATick");
        QTest::newRow("0 granted") << std::optional(0) << State::Granted << 1;
        QTest::newRow("-1743 denied") << std::optional(-1743) << State::Denied << 1;
        QTest::newRow("-1744 would need consent") << std::optional(-1744) << State::NotAsked << 1;
        QTest::newRow("unlisted code") << std::optional(-50) << State::NotAsked << 1;
        QTest::newRow("unlisted positive code") << std::optional(1) << State::NotAsked << 1;
        // Not running, or no address: unchanged, and another launch once the first is over.
        QTest::newRow("-600 not running") << std::optional(-600) << State::Checking << 2;
        QTest::newRow("no address") << std::optional<int>() << State::Checking << 2;
    }
    void statusCodesMapToStates() {
        QFETCH(std::optional<int>, status);
        QFETCH(State, state);
        QFETCH(int, launchesAfterATick);
        test::VirtualClock clock;
        test::FakeMac mac;
        mac.setAutomationStatus(status);
        Permissions permissions(mac, clock);
        QVERIFY(queried(permissions));
        QCOMPARE(permissions.automation(), state);
        mac.finishLaunch();
        test::settle();
        QVERIFY(tick(clock, permissions));
        QCOMPARE(permissions.automation(), state);
        QCOMPARE(launches(mac), launchesAfterATick);
    }

    // After a denial the reading (without asking) has been reported to answer "would need
    // consent"; that must not read as "not asked", nor must it let a later ask go without
    // a dialog instead of opening the pane.
    void aDenialIsNotUndoneByWouldNeedConsent() {
        test::VirtualClock clock;
        test::FakeMac mac;
        mac.setAutomationStatus(-1744);
        Permissions permissions(mac, clock);
        QVERIFY(queried(permissions));
        mac.finishLaunch();
        QCOMPARE(permissions.automation(), State::NotAsked);

        mac.whileAsking = [&mac] { mac.setAutomationStatus(-1743); }; // Don't Allow
        permissions.requestAutomation();
        QVERIFY(queried(permissions));
        QTRY_COMPARE(permissions.automation(), State::Denied);

        mac.whileAsking = nullptr;
        mac.setAutomationStatus(-1744); // what later readings answer
        QVERIFY(tick(clock, permissions, 2));
        QCOMPARE(permissions.automation(), State::Denied);
        permissions.requestAutomation();
        QCOMPARE(mac.opened, std::vector<QUrl>{kAutomationPane});
        QCOMPARE(mac.asks(), 1);

        // Switched on in System Settings: granted, whatever came before.
        mac.setAutomationStatus(0);
        QVERIFY(tick(clock, permissions));
        QCOMPARE(permissions.automation(), State::Granted);

        // Reset after the grant (tccutil): not asked again, and asking shows the dialog.
        mac.setAutomationStatus(-1744);
        QVERIFY(tick(clock, permissions));
        QCOMPARE(permissions.automation(), State::NotAsked);
        permissions.requestAutomation();
        QVERIFY(queried(permissions));
        QCOMPARE(mac.asks(), 2);
        QCOMPARE(mac.opened, std::vector<QUrl>{kAutomationPane});
        QVERIFY(!mac.queriedOnMainThread());
    }

    void anAskWaitsForTheReadingUnderWay() {
        test::VirtualClock clock;
        test::FakeMac mac;
        mac.setAutomationStatus(-1744);
        Permissions permissions(mac, clock);
        mac.finishLaunch();
        QVERIFY(permissions.automationQueryUnderWay()); // the constructor's reading
        permissions.requestAutomation();
        QVERIFY(queried(permissions));
        QTRY_COMPARE(mac.asks(), 1);
        QVERIFY(queried(permissions));
        QCOMPARE(mac.reads(), 2); // the first reading, then the one after the answer
    }

    void accessibilityPromptsOncePerRunThenOpensItsPane() {
        test::VirtualClock clock;
        test::FakeMac mac;
        {
            Permissions permissions(mac, clock);
            permissions.requestAccessibility();
            QCOMPARE(mac.prompts, 1);
            QVERIFY(mac.opened.empty());
            permissions.requestAccessibility();
            permissions.requestAccessibility();
            QCOMPARE(mac.prompts, 1);
            QCOMPARE(mac.opened, (std::vector<QUrl>{kAccessibilityPane, kAccessibilityPane}));
            QVERIFY(queried(permissions));
        }
        // The next run of the app may prompt once more.
        Permissions nextRun(mac, clock);
        nextRun.requestAccessibility();
        QCOMPARE(mac.prompts, 2);
        QCOMPARE(mac.opened.size(), size_t(2));
        QVERIFY(queried(nextRun));
    }

    void deniedAutomationOnlyOpensItsPane() {
        test::VirtualClock clock;
        test::FakeMac mac;
        mac.setAutomationStatus(-1743);
        Permissions permissions(mac, clock);
        QVERIFY(queried(permissions));
        mac.finishLaunch();
        test::settle();
        const auto logged = mac.log.size();

        permissions.requestAutomation();
        test::settle();
        QCOMPARE(mac.opened, std::vector<QUrl>{kAutomationPane});
        QCOMPARE(mac.asks(), 0);
        QCOMPARE(mac.log.size(), logged + 1); // the "open" alone
        QVERIFY(queried(permissions));
    }

    void automationIsAskedOffTheMainThreadThenRead_data() {
        QTest::addColumn<int>("statusBefore");
        QTest::addColumn<bool>("launchUnderWay");
        QTest::addColumn<int>("launchesAfter");
        QTest::newRow("not asked") << -1744 << false << 2;
        QTest::newRow("still checking, launch under way") << -600 << true << 1;
        QTest::newRow("granted already") << 0 << false << 2;
    }
    void automationIsAskedOffTheMainThreadThenRead() {
        QFETCH(int, statusBefore);
        QFETCH(bool, launchUnderWay);
        QFETCH(int, launchesAfter);
        test::VirtualClock clock;
        test::FakeMac mac;
        mac.setAutomationStatus(statusBefore);
        Permissions permissions(mac, clock);
        QVERIFY(queried(permissions));
        if (!launchUnderWay) {
            mac.finishLaunch();
            test::settle();
        }
        mac.holdAsks(); // the consent dialog is up
        // Never leave a question hanging, even when a check below fails.
        const auto answerAnyway = qScopeGuard([&mac] {
            mac.releaseAsks();
            QTRY_COMPARE(mac.asksAnswered(), mac.asks());
        });
        mac.whileAsking = [&mac] { mac.setAutomationStatus(-1743); }; // Don't Allow

        permissions.requestAutomation();
        QCOMPARE(launches(mac), launchesAfter);
        QTRY_COMPARE(mac.asks(), 1);
        QVERIFY(mac.askedOffMainThread());
        // The main thread goes on while the question waits for its answer; no Automation
        // reading runs beside the question.
        const auto trustReadsBefore = count(mac.log, "trusted");
        const auto readsBefore = mac.reads();
        clock.advance(2s);
        test::settle();
        QCOMPARE(count(mac.log, "trusted"), trustReadsBefore + 2);
        QCOMPARE(mac.reads(), readsBefore);
        QVERIFY(permissions.automationQueryUnderWay());

        // Once answered, the monitor reads again by itself, without waiting for a tick.
        QSignalSpy changes(&permissions, &Permissions::automationChanged);
        mac.releaseAsks();
        QTRY_COMPARE(permissions.automation(), State::Denied);
        QCOMPARE(changes.size(), 1);
        QVERIFY(queried(permissions));
    }

    // On a real Mac the question blocks until a person answers; quitting meanwhile must
    // not wait for it, so it never runs on the pool that the application joins at exit.
    void anOpenQuestionHoldsNothingAtExit() {
        test::VirtualClock clock;
        test::FakeMac mac;
        mac.setAutomationStatus(-1744);
        mac.holdAsks();
        auto permissions = std::make_unique<Permissions>(mac, clock);
        QVERIFY(queried(*permissions));
        permissions->requestAutomation();
        QTRY_COMPARE(mac.asks(), 1);
        QCOMPARE(QThreadPool::globalInstance()->activeThreadCount(), 0);

        QElapsedTimer destroying;
        destroying.start();
        permissions.reset();
        QVERIFY(destroying.elapsed() < 500);
        QVERIFY(QThreadPool::globalInstance()->waitForDone(0));

        // Answered after the monitor has gone: nothing is touched.
        mac.releaseAsks();
        QTRY_COMPARE(mac.asksAnswered(), 1);
        test::settle();
    }

    void allGrantedFollowsTheSwitchesWithinASecond() {
        test::VirtualClock clock;
        test::FakeMac mac;
        mac.setAutomationStatus(-1744);
        Permissions permissions(mac, clock);
        QVERIFY(queried(permissions));
        QSignalSpy allGrantedChanges(&permissions, &Permissions::allGrantedChanged);
        QVERIFY(!permissions.allGranted());

        mac.accessibilityTrusted = true;
        mac.setAutomationStatus(0);
        clock.advance(999ms);
        QVERIFY(queried(permissions));
        QVERIFY(!permissions.allGranted());
        clock.advance(1ms);
        QVERIFY(queried(permissions));
        QVERIFY(permissions.allGranted());
        QVERIFY(permissions.accessibility());
        QCOMPARE(allGrantedChanges.size(), 1);

        mac.accessibilityTrusted = false;
        QVERIFY(tick(clock, permissions));
        QVERIFY(!permissions.allGranted());
        QCOMPARE(permissions.automation(), State::Granted);
        QCOMPARE(allGrantedChanges.size(), 2);

        // Polling goes on after both were on.
        mac.accessibilityTrusted = true;
        QVERIFY(tick(clock, permissions));
        QVERIFY(permissions.allGranted());
        QCOMPARE(allGrantedChanges.size(), 3);
    }

    void pollingEndsWithTheMonitor() {
        test::VirtualClock clock;
        test::FakeMac mac;
        auto permissions = std::make_unique<Permissions>(mac, clock);
        QVERIFY(tick(clock, *permissions));
        permissions.reset();
        const auto reads = count(mac.log, "trusted");
        clock.advance(3s);
        QCOMPARE(count(mac.log, "trusted"), reads);
        QCOMPARE(clock.sleepers(), size_t(0));
    }
};

QTEST_GUILESS_MAIN(PermissionsTest)
#include "PermissionsTest.moc"
