/*
 * Tests, on the FlowFixture's scripted transport and in-memory store, that a set-up cut short
 * leaves a SetupRecord under kSetup and that the next launch settles it. runUntil drives a first
 * run to one of three points (after the pick, mid-typing, after create) and stops there, answering
 * nothing further. relaunch then copies the stored items into a second fixture, as a new launch
 * would find them. The relaunch tests answer the give-up PATCH and the running-fast lookup by
 * hand, choosing a matching row, an empty array, a failed transfer or a reply cut short, and then
 * check the step, the status and whether the record survives. Other slots check when the record is
 * removed and how records this app never writes are handled.
 */
#include "FlowFixture.h"
#include "fast/SetupRecord.h"
#include "support/Compressed.h"

#include <QtTest>

// A run that ends between the first keystroke and a locked vault (a crash, a kill, a
// power cut) loses no passcode: the next launch settles what it left in the store.
using namespace vt;
using namespace std::chrono_literals;
using Flow = FastFlow;

namespace {
const QString kEmail = QStringLiteral("me@example.com");
const QString kOther = QStringLiteral("someone@example.com");
// A well-formed UUID, so a give-up request is sent for it; the damaged-item rows use malformed ids
// to show that none is sent for those.
const QString kVault = QStringLiteral("4b1c0d8e-1111-4000-8000-00000000abcd");
const QString kSetup = QString::fromLatin1(SetupRecord::kAccount);
// Status expected when the leftover passcode is shown after relaunch.
const QString kDidntFinish =
    QStringLiteral("Your last set-up didn't finish, so this passcode may be on your phone.");
// Status when the server could not be reached: the record is kept and nothing is shown.
const QString kCouldntCheck = QStringLiteral("Your last set-up didn't finish and couldn't be "
                                             "checked; check your connection and try again.");
// Status when the stored item is damaged but still holds a usable passcode.
const QString kCannotBeChecked = QStringLiteral("Your last set-up didn't finish and couldn't be "
                                                "checked, so this passcode may be on your phone.");

// Returns nullopt when nothing is stored under kSetup; otherwise it is whatever fromStoredForm
// yields.
std::optional<SetupRecord> storedSetup(MemoryStore& store) {
    const auto bytes = store.load(kSetup);
    return bytes ? SetupRecord::fromStoredForm(*bytes) : std::nullopt;
}

// Drives a first run to `point` and leaves it there, as a crash would.
void runUntil(test::FlowFixture& f, const QString& point) {
    test::signIn(f, kEmail);
    f.flow.setStep(Flow::GetReady{});
    auto start = f.flow.start();
    // Answers Start's first request with an empty object; after settle, the pick has happened and
    // the record is stored.
    f.transport.reply(200, "{}");
    test::settle();
    if (point == "after the pick")
        return;
    if (point == "mid-typing") {
        // 3.6 seconds on the fixture clock lets typing begin but not finish: at least one script
        // has run and fewer than eight.
        f.clock.advance(3s + 600ms);
        QVERIFY(!f.mac.scripts.empty() && f.mac.scripts.size() < 8);
        return;
    }
    // Twenty seconds lets typing finish and the flow reach RecoveryCheck before Done.
    f.clock.advance(20s);
    QCOMPARE(f.flow.step(), Flow::Step(Flow::RecoveryCheck{}));
    auto done = f.flow.done();
    // The create reply carries kVault, so the stored record gains a vaultID.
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
        // A vaultID is present only once the create reply has arrived.
        QCOMPARE(record->vaultID, withVault ? std::optional<QString>(kVault) : std::nullopt);
    }

    void relaunchSettlesTheLeftover_data() {
        QTest::addColumn<QString>("point");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("giveUp"); // "": not sent; "row", "none", "offline"
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("kept");

        // The step is carried as an int column and compared against stepKind() below.
        const int canceled = int(Flow::StepKind::Canceled);
        const int fasting = int(Flow::StepKind::Fasting);
        const int getReady = int(Flow::StepKind::GetReady);
        QTest::newRow("after the pick: shown")
            << "after the pick" << kEmail << "" << canceled << kDidntFinish << true;
        QTest::newRow("mid-typing: shown")
            << "mid-typing" << kEmail << "" << canceled << kDidntFinish << true;
        QTest::newRow("after create: given up and shown")
            << "after create" << kEmail << "row" << canceled << kDidntFinish << true;
        // Same crash point, but the give-up matches no row (reply []), which means the lock
        // committed; the lookup then finds the running fast and the record is dropped silently.
        QTest::newRow("lock committed: the fast runs")
            << "after create" << kEmail << "none" << fasting << "" << false;
        // The give-up transfer fails, so nothing can be decided: the record stays and the flow
        // waits in GetReady.
        QTest::newRow("after create, offline: kept")
            << "after create" << kEmail << "offline" << getReady << kCouldntCheck << true;
        // Started as another address, so no give-up is sent, and the status names that address.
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
        // Cleared so that lastSent is the relaunch's own request, not one from signing in.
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
            // Locked one minute ago with a one-hour delay, so the looked-up fast is still running.
            const QDateTime lockedAt = second.clock.now().addSecs(-60);
            // Only the fasting row has a running fast to find; every other row fails the lookup.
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
            // Starting over is what finally removes the shown record.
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
        // Stop is requested after the pick, and three more seconds let Start's countdown act on
        // it.
        if (ending == "stop") {
            runUntil(f, "after the pick");
            f.flow.setStopRequested(true);
            f.clock.advance(3s);
        } else if (ending == "start over") {
            runUntil(f, "mid-typing");
            f.clock.advance(20s);
            // Cancelling with true after typing has finished ends the set-up and drops the record.
            QVERIFY(f.flow.cancel(true));
        } else {
            runUntil(f, "after create");
            // The lock's answer arrives with a row locked now, so Done lands in Fasting.
            f.transport.reply(200, "[" + test::lockedRow(kVault, f.clock.now(), 3'600'000) + "]");
            test::settle();
            QVERIFY(std::holds_alternative<Flow::Fasting>(f.flow.step()));
        }
        // Whichever ending is taken, nothing is left under kSetup.
        QVERIFY(!storedSetup(f.store));
    }

    // Only a give-up reply known to be whole may say the vault was locked and so remove
    // the stored passcode; one cut short, however it was encoded, keeps it.
    void onlyAWholeReplyRemovesThePasscode_data() {
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<bool>("kept");
        // A complete gzip stream of "[]"; dropping its last 8 bytes removes the trailer (CRC-32
        // and size), so the body may still inflate yet cannot be known to be whole.
        const QByteArray gz = test::gzipped("[]");
        const QByteArray gzip = "Content-Encoding: gzip\r\n";
        const QByteArray chunked = "Transfer-Encoding: chunked\r\n";
        QTest::newRow("gzip, whole") << test::replyBytes(gzip, gz) << false;
        QTest::newRow("gzip, without its 8 check bytes")
            << test::replyBytes(gzip, gz.chopped(8)) << true;
        QTest::newRow("chunked, whole")
            << test::replyBytes(chunked, "2\r\n[]\r\n0\r\n\r\n", false) << false;
        QTest::newRow("chunked, without its last chunk")
            << test::replyBytes(chunked, "2\r\n[]\r\n", false) << true;
    }
    void onlyAWholeReplyRemovesThePasscode() {
        QFETCH(QByteArray, wire);
        QFETCH(bool, kept);
        test::FlowFixture first;
        runUntil(first, "after create");
        test::FlowFixture second;
        relaunch(first, second, kEmail);
        second.transport.sent.clear();
        auto load = second.flow.loadRunningFast();
        test::settle();
        QCOMPARE(second.transport.lastSent().method, QByteArray("PATCH"));
        second.transport.replyOverTheWire(wire);
        test::settle();
        // A lookup of the running fast follows only if the give-up did not settle the flow; it is
        // failed here so it cannot decide the outcome.
        if (second.transport.waiting() > 0) {
            second.transport.failTransfer(); // the lookup of the running fast
            test::settle();
        }
        QVERIFY(load.isDone());
        QCOMPARE(storedSetup(second.store).has_value(), kept);
        if (kept) {
            // A kept record reports the connection problem and keeps its vaultID, so a later
            // launch can send the give-up again.
            QCOMPARE(second.flow.status(), kCouldntCheck);
            QCOMPARE(storedSetup(second.store)->vaultID, std::optional<QString>(kVault));
        }
    }

    // Items this app never writes, as an older version, a hand edit or a partial write
    // may leave them: a usable passcode is always shown, with word that the set-up could
    // not be checked; an item with none is removed. Either way Start is free afterwards.
    void aDamagedItemIsShownOrRemoved_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("giveUp"); // "": none is sent; "row" or "refused"
        QTest::addColumn<bool>("shown");
        const QByteArray vault = "\"vaultID\":\"" + kVault.toUtf8() + "\"";
        QTest::newRow("empty passcode")
            << QByteArray("{\"passcode\":\"\",\"startEmail\":\"me@example.com\"}") << "" << false;
        QTest::newRow("passcode a number")
            << QByteArray("{\"passcode\":482,\"startEmail\":\"me@example.com\"}") << "" << false;
        // Truncated JSON, which cannot be read as a record at all.
        QTest::newRow("not a record") << QByteArray("{\"passco") << "" << false;
        // A vault id that is not a well-formed UUID is ignored: the passcode is still shown, but
        // no give-up is sent.
        QTest::newRow("vault id a number")
            << QByteArray("{\"passcode\":\"0482\",\"startEmail\":\"me@example.com\","
                          "\"vaultID\":42}")
            << "" << true;
        QTest::newRow("vault id not a uuid")
            << QByteArray("{\"passcode\":\"0482\",\"startEmail\":\"me@example.com\","
                          "\"vaultID\":\"42; drop\"}")
            << "" << true;
        // With no start address the passcode is still shown; the row after it adds a vault, so the
        // give-up is sent as well.
        QTest::newRow("no start address") << QByteArray("{\"passcode\":\"0482\"}") << "" << true;
        QTest::newRow("no start address, open vault") << "{\"passcode\":\"0482\"," + vault + "}"
                                                      << "row" << true;
        // The server rejects the give-up with 400, and the passcode is shown anyway.
        QTest::newRow("vault id refused by the server")
            << "{\"passcode\":\"0482\",\"startEmail\":\"me@example.com\"," + vault + "}"
            << "refused" << true;
    }
    void aDamagedItemIsShownOrRemoved() {
        QFETCH(QByteArray, stored);
        QFETCH(QString, giveUp);
        QFETCH(bool, shown);
        test::FlowFixture f;
        test::signIn(f, kEmail);
        f.store.save(stored, kSetup);
        auto load = f.flow.loadRunningFast();
        test::settle();
        if (!giveUp.isEmpty()) {
            // Exactly one request is out, and it is the give-up.
            QCOMPARE(f.transport.sent.size(), std::size_t(1));
            QCOMPARE(test::pathOf(f.transport.lastSent()),
                     "/rest/v1/vaults?id=eq." + kVault + "&lock_status=eq.setup_incomplete");
            if (giveUp == "row")
                f.transport.reply(200, "[{\"id\":\"" + kVault.toUtf8() +
                                           "\",\"lock_status\":\"setup_incomplete\"}]");
            else
                f.transport.reply(400, "{\"code\":\"22P02\",\"message\":\"invalid input\"}");
            test::settle();
        }
        // A lookup is waiting only when nothing was shown; a shown item settles into Canceled
        // without one.
        if (f.transport.waiting() > 0) {
            QVERIFY(!shown);
            f.transport.reply(200, "[]"); // no running fast
            test::settle();
        }
        QVERIFY(load.isDone());
        // Nothing but the give-up, and only for a well-formed vault id.
        for (const HttpRequest& request : f.transport.sent)
            QVERIFY(!test::pathOf(request).contains(QLatin1String("42")));
        if (shown) {
            QCOMPARE(f.flow.stepKind(), Flow::StepKind::Canceled);
            QCOMPARE(f.flow.stepCode(), QStringLiteral("0482"));
            QCOMPARE(f.flow.status(), kCannotBeChecked);
            QVERIFY(storedSetup(f.store));
            f.flow.startOver();
        } else {
            QCOMPARE(f.flow.stepKind(), Flow::StepKind::GetReady);
            QCOMPARE(f.flow.status(), QString());
        }
        // Both branches end with no item stored: shown ones after startOver, unusable ones removed
        // by the load itself.
        QVERIFY(!f.store.load(kSetup));
        f.transport.sent.clear();
        auto start = f.flow.start();
        test::settle();
        // Start now sends its one request to start-fast, with no leftover blocking it.
        QCOMPARE(f.transport.sent.size(), std::size_t(1));
        QCOMPARE(test::pathOf(f.transport.lastSent()), QStringLiteral("/functions/v1/start-fast"));
    }

    void cancelKeepsTheShownPasscodeWithoutItsVault() {
        test::FlowFixture f;
        runUntil(f, "after create");
        f.transport.failTransfer(); // the lock fails; Done can be pressed again
        test::settle();
        // After the failed lock, cancelling with false shows the passcode in the Canceled step.
        QVERIFY(f.flow.cancel(false));
        QCOMPARE(f.flow.stepKind(), Flow::StepKind::Canceled);
        const auto record = storedSetup(f.store);
        QVERIFY(record);
        QCOMPARE(record->passcode, f.flow.stepCode());
        // The record keeps the shown passcode but drops vaultID, the same state a relaunch leaves
        // once it has shown one.
        QCOMPARE(record->vaultID, std::nullopt);
    }
};

QTEST_GUILESS_MAIN(FastFlowCrashTest)
#include "FastFlowCrashTest.moc"
