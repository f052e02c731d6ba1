#include "FlowFixture.h"
#include "fast/SetupRecord.h"

#include <QtTest>

// A run that ends between the first keystroke and a locked vault (a crash, a kill, a
// power cut) loses no passcode: the next launch settles what it left in the store.
using namespace vt;
using namespace std::chrono_literals;
using Flow = FastFlow;

namespace {
const QString kEmail = QStringLiteral("me@example.com");
const QString kOther = QStringLiteral("someone@example.com");
const QString kVault = QStringLiteral("4b1c0d8e-1111-4000-8000-00000000abcd");
const QString kSetup = QString::fromLatin1(SetupRecord::kAccount);
const QString kDidntFinish =
    QStringLiteral("Your last set-up didn't finish, so this passcode may be on your phone.");
const QString kCouldntCheck = QStringLiteral("Your last set-up didn't finish and couldn't be "
                                             "checked; check your connection and try again.");

std::optional<SetupRecord> storedSetup(MemoryStore& store) {
    const auto bytes = store.load(kSetup);
    return bytes ? SetupRecord::fromStoredForm(*bytes) : std::nullopt;
}

// Drives a first run to `point` and leaves it there, as a crash would.
void runUntil(test::FlowFixture& f, const QString& point) {
    test::signIn(f, kEmail);
    f.flow.setStep(Flow::GetReady{});
    auto start = f.flow.start();
    f.transport.reply(200, "{}");
    test::settle();
    if (point == "after the pick")
        return;
    if (point == "mid-typing") {
        f.clock.advance(3s + 600ms);
        QVERIFY(!f.mac.scripts.empty() && f.mac.scripts.size() < 8);
        return;
    }
    f.clock.advance(20s);
    QCOMPARE(f.flow.step(), Flow::Step(Flow::RecoveryCheck{}));
    auto done = f.flow.done();
    f.transport.reply(200, "{\"id\":\"" + kVault.toUtf8() + "\"}");
    test::settle();
    // The lock is out; its answer never comes back to this run.
    QVERIFY(test::pathOf(f.transport.lastSent()).contains(QLatin1String("select=")));
}

// The second launch: the same store, a fresh everything else; signed in again as
// `email` when it is another address than the first run's.
void relaunch(test::FlowFixture& before, test::FlowFixture& after, const QString& email) {
    const bool sameSession = email == kEmail;
    for (const QString& account : {QStringLiteral("session"), kSetup})
        if (const auto bytes = before.store.load(account);
            bytes && (sameSession || account == kSetup))
            after.store.save(*bytes, account);
    test::settle();
    if (!sameSession)
        test::signIn(after, email);
}
} // namespace

class FastFlowCrashTest : public QObject {
    Q_OBJECT
private slots:
    void theStoreHoldsTheSetupFromThePick_data() {
        QTest::addColumn<QString>("point");
        QTest::addColumn<bool>("withVault");
        QTest::newRow("after the pick") << "after the pick" << false;
        QTest::newRow("mid-typing") << "mid-typing" << false;
        QTest::newRow("after create") << "after create" << true;
    }
    void theStoreHoldsTheSetupFromThePick() {
        QFETCH(QString, point);
        QFETCH(bool, withVault);
        test::FlowFixture f;
        runUntil(f, point);
        const auto record = storedSetup(f.store);
        QVERIFY(record);
        QCOMPARE(record->passcode, *f.flow.code());
        QCOMPARE(record->startEmail, kEmail);
        QCOMPARE(record->vaultID, withVault ? std::optional<QString>(kVault) : std::nullopt);
    }

    void relaunchSettlesTheLeftover_data() {
        QTest::addColumn<QString>("point");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("giveUp"); // "": not sent; "row", "none", "offline"
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("kept");

        const int canceled = int(Flow::StepKind::Canceled);
        const int fasting = int(Flow::StepKind::Fasting);
        const int getReady = int(Flow::StepKind::GetReady);
        QTest::newRow("after the pick: shown")
            << "after the pick" << kEmail << "" << canceled << kDidntFinish << true;
        QTest::newRow("mid-typing: shown")
            << "mid-typing" << kEmail << "" << canceled << kDidntFinish << true;
        QTest::newRow("after create: given up and shown")
            << "after create" << kEmail << "row" << canceled << kDidntFinish << true;
        QTest::newRow("lock committed: the fast runs")
            << "after create" << kEmail << "none" << fasting << "" << false;
        QTest::newRow("after create, offline: kept")
            << "after create" << kEmail << "offline" << getReady << kCouldntCheck << true;
        QTest::newRow("another account: kept")
            << "mid-typing" << kOther << "" << getReady
            << "A set-up started as me@example.com didn't finish; sign in as me@example.com to "
               "see its passcode."
            << true;
        QTest::newRow("same address in capitals: shown")
            << "after the pick" << QStringLiteral(" ME@example.com") << "" << canceled
            << kDidntFinish << true;
    }
    void relaunchSettlesTheLeftover() {
        QFETCH(QString, point);
        QFETCH(QString, account);
        QFETCH(QString, giveUp);
        QFETCH(int, step);
        QFETCH(bool, kept);
        test::FlowFixture first;
        runUntil(first, point);
        const QString passcode = *first.flow.code();

        test::FlowFixture second;
        relaunch(first, second, account);
        QVERIFY(second.auth.stateKind() == Auth::StateKind::SignedIn);
        second.transport.sent.clear();
        auto load = second.flow.loadRunningFast();
        test::settle();
        if (!giveUp.isEmpty()) {
            const HttpRequest& sent = second.transport.lastSent();
            QCOMPARE(sent.method, QByteArray("PATCH"));
            QCOMPARE(test::pathOf(sent),
                     "/rest/v1/vaults?id=eq." + kVault + "&lock_status=eq.setup_incomplete");
            if (giveUp == "offline")
                second.transport.failTransfer();
            else
                second.transport.reply(200, giveUp == "row" ? "[{\"id\":\"" + kVault.toUtf8() +
                                                                  "\",\"lock_status\":"
                                                                  "\"setup_incomplete\"}]"
                                                            : "[]");
            test::settle();
        }
        // Whatever was not settled into the cancelled screen goes on to the lookup.
        if (second.transport.waiting() > 0) {
            const QDateTime lockedAt = second.clock.now().addSecs(-60);
            if (step == int(Flow::StepKind::Fasting))
                second.transport.reply(200,
                                       "[" + test::lockedRow(kVault, lockedAt, 3'600'000) + "]");
            else
                second.transport.failTransfer();
            test::settle();
        }
        QVERIFY(load.isDone());
        QCOMPARE(int(second.flow.stepKind()), step);
        QTEST(second.flow.status(), "status");
        QCOMPARE(storedSetup(second.store).has_value(), kept);
        if (step == int(Flow::StepKind::Canceled)) {
            QCOMPARE(second.flow.stepCode(), passcode);
            // Shown once given up: a crash now shows it again, without a second give-up.
            QCOMPARE(storedSetup(second.store)->vaultID, std::nullopt);
            second.flow.startOver();
            QVERIFY(!storedSetup(second.store));
        }
        if (kept && step == int(Flow::StepKind::GetReady)) {
            // Nothing may overwrite it: Start waits and says why.
            second.transport.sent.clear();
            auto start = second.flow.start();
            QVERIFY(start.isDone());
            QVERIFY(second.transport.sent.empty());
            QTEST(second.flow.status(), "status");
            // Nor does signing out of the other account drop it.
            QVERIFY(second.flow.reset());
            QVERIFY(storedSetup(second.store));
        }
    }

    // The entry goes once it has served: a locked vault, or the person starting over.
    void theEntryGoesWhenTheSetupEnds_data() {
        QTest::addColumn<QString>("ending");
        QTest::newRow("done locked the vault") << "done";
        QTest::newRow("cancel to get ready") << "start over";
        QTest::newRow("stop during Start's countdown") << "stop";
    }
    void theEntryGoesWhenTheSetupEnds() {
        QFETCH(QString, ending);
        test::FlowFixture f;
        if (ending == "stop") {
            runUntil(f, "after the pick");
            f.flow.setStopRequested(true);
            f.clock.advance(3s);
        } else if (ending == "start over") {
            runUntil(f, "mid-typing");
            f.clock.advance(20s);
            QVERIFY(f.flow.cancel(true));
        } else {
            runUntil(f, "after create");
            f.transport.reply(200, "[" + test::lockedRow(kVault, f.clock.now(), 3'600'000) + "]");
            test::settle();
            QVERIFY(std::holds_alternative<Flow::Fasting>(f.flow.step()));
        }
        QVERIFY(!storedSetup(f.store));
    }

    void cancelKeepsTheShownPasscodeWithoutItsVault() {
        test::FlowFixture f;
        runUntil(f, "after create");
        f.transport.failTransfer(); // the lock fails; Done can be pressed again
        test::settle();
        QVERIFY(f.flow.cancel(false));
        QCOMPARE(f.flow.stepKind(), Flow::StepKind::Canceled);
        const auto record = storedSetup(f.store);
        QVERIFY(record);
        QCOMPARE(record->passcode, f.flow.stepCode());
        QCOMPARE(record->vaultID, std::nullopt);
    }
};

QTEST_GUILESS_MAIN(FastFlowCrashTest)
#include "FastFlowCrashTest.moc"
