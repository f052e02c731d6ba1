#include "automation/Typer.h"
#include "platform/sim/Bundles.h"
#include "platform/sim/SimMac.h"
#include "support/EventLoop.h"
#include "support/VirtualClock.h"

#include <QtTest>

using namespace vt;
using namespace vt::sim;
using namespace std::chrono_literals;
using Screen = SimPhone::Screen;
using Kind = Typer::Failure::Kind;

namespace {

// A simulated Mac with both permissions, the mirroring window open on the phone's
// "Set a Screen Time Passcode" screen, and a driver typing into it.
struct Rig {
    test::VirtualClock clock;
    SimMac mac{clock};
    Typer typer{mac, clock};

    Rig() {
        const QString systemEvents(bundle::kSystemEvents);
        mac.openInBackground(*mac.applicationLocation(systemEvents), [] {});
        clock.advance(SimMac::kLaunchDelay);
        mac.privacy().setConsentPolicy(SimPrivacy::ConsentPolicy::AlwaysAllow);
        mac.automationStatus(systemEvents, true);
        mac.privacy().setAccessibilityTrusted(true);
        mac.openMirroring();
        mac.phone().openScreenTime();
        mac.phone().lockScreenTimeSettings();
    }
    // Runs `task` to its end on the clock; every pause of a run is well within a minute.
    template <typename T> [[nodiscard]] bool finish(const Task<T>& task) {
        clock.advance(60s);
        return task.isDone();
    }
};

Task<void> typeEntries(Typer typer, QStringList entries, bool thenReturn) {
    co_await typer.bringMirroringForward();
    for (const QString& entry : entries) {
        co_await typer.type(entry);
        if (thenReturn)
            co_await typer.pressReturn();
    }
}

} // namespace

class TypingIntoPhoneTest : public QObject {
    Q_OBJECT
private slots:
    void passcodeTypedTwiceIsWhatThePhoneHolds_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("withReturns");
        QTest::newRow("1234") << "1234" << false;
        QTest::newRow("1234 with Returns") << "1234" << true;
        QTest::newRow("leading zero") << "0496" << false;
    }
    void passcodeTypedTwiceIsWhatThePhoneHolds() {
        QFETCH(QString, code);
        QFETCH(bool, withReturns);
        Rig rig;
        rig.mac.bringToFront(QString(bundle::kSelf)); // the app's own window in front
        auto run = typeEntries(rig.typer, {code, code}, withReturns);
        QVERIFY(rig.finish(run));
        run.result();
        QCOMPARE(rig.mac.phone().passcode(), code);
        QCOMPARE(rig.mac.phone().screen(), Screen::RecoveryEmail);
        QCOMPARE(rig.mac.keysDeliveredElsewhere(), 0);
    }

    void recoveryAccountLandsInItsFields() {
        Rig rig;
        const QString email = QStringLiteral("keeper+7@example.org");
        const QString password = QStringLiteral("Tr\\icky \"pass\" word");
        auto passcode = typeEntries(rig.typer, {"2580", "2580"}, false);
        QVERIFY(rig.finish(passcode));
        auto account = typeEntries(rig.typer, {email, password}, true);
        QVERIFY(rig.finish(account));
        account.result();
        QCOMPARE(rig.mac.phone().recoveryEmail(), email);
        QCOMPARE(rig.mac.phone().recoveryPassword(), password);
        QCOMPARE(rig.mac.phone().screen(), Screen::PasscodeOptions);
    }

    void focusLostHalfWayLeavesThePhoneHalfTyped() {
        Rig rig;
        int typed = 0;
        auto run = rig.typer.type(QStringLiteral("1234"), [&] {
            if (++typed == 3)
                rig.mac.bringToFront(QString(bundle::kFinder));
        });
        QVERIFY(rig.finish(run));
        const auto failure = test::failureOf<Typer::Failure>(run);
        QVERIFY(failure);
        QCOMPARE(failure->kind(), Kind::FocusLost);
        QCOMPARE(typed, 3);
        QCOMPARE(rig.mac.phone().field(), QStringLiteral("123"));
        QCOMPARE(rig.mac.phone().screen(), Screen::SetPasscode);
        QVERIFY(!rig.mac.phone().hasPasscode());
        QCOMPARE(rig.mac.keysDeliveredElsewhere(), 0);
    }

    void withoutAPermissionSystemEventsRefuses_data() {
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QString>("text");
        QTest::newRow("no Accessibility")
            << false << true
            << "System Events got an error: Vantoria is not allowed to send keystrokes. (1002)";
        QTest::newRow("Automation switched off")
            << true << false << "Not authorized to send Apple events to System Events. (-1743)";
    }
    void withoutAPermissionSystemEventsRefuses() {
        QFETCH(bool, trusted);
        QFETCH(bool, allowed);
        QFETCH(QString, text);
        Rig rig;
        rig.mac.privacy().setAccessibilityTrusted(trusted);
        rig.mac.privacy().setAutomationAllowed(allowed);
        int typed = 0;
        auto run = rig.typer.type(QStringLiteral("1234"), [&] { ++typed; });
        QVERIFY(rig.finish(run));
        const auto failure = test::failureOf<Typer::Failure>(run);
        QVERIFY(failure);
        QCOMPARE(failure->kind(), Kind::SystemEvents);
        QCOMPARE(failure->text(), text);
        QCOMPARE(typed, 0);
        QCOMPARE(rig.mac.phone().field(), QString());
    }

    void closedMirroringWindowIsNotOpen() {
        Rig rig;
        rig.mac.closeMirroring();
        auto run = rig.typer.bringMirroringForward();
        QVERIFY(rig.finish(run));
        const auto failure = test::failureOf<Typer::Failure>(run);
        QVERIFY(failure);
        QCOMPARE(failure->kind(), Kind::MirroringNotOpen);
    }
};

QTEST_GUILESS_MAIN(TypingIntoPhoneTest)
#include "TypingIntoPhoneTest.moc"
