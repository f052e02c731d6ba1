/*
 * Tests FastFlow's life from Start to finish through a fixture that couples a scripted transport,
 * a virtual clock and a fake typer. Each test signs in (or deliberately doesn't), puts the flow on
 * a step directly, calls an operation that returns a task, then answers the sent requests one by
 * one and advances the clock. The checks read step, status, busy, typing, the requests sent and
 * the scripts typed. Replies go to requests in the order they were sent, with test::settle between
 * a reply and the checks that depend on it.
 */
#include "FlowFixture.h"
#include "fast/EmailCodes.h"

#include <QJsonArray>
#include <QtTest>

using namespace vt;
using namespace std::chrono_literals;
using Flow = FastFlow;

namespace {
const QString kEmail = QStringLiteral("me@example.com");
const QString kVault = QStringLiteral("4b1c0d8e-1111-4000-8000-00000000abcd");

// Start's success body with one recovery account; startThenTypesThePasscode expects it to come
// back as the flow's keeper unchanged.
const QByteArray kStartWithKeeper =
    "{\"recovery\":{\"email\":\"keeper1@example.com\",\"password\":\"k33p\"}}";

// A flow on its set-up steps, passcode typed, ready for Done.
void readyForDone(test::FlowFixture& f) {
    // RecoveryCheck with passcodeMayBeOnPhone true is exactly what startThenTypesThePasscode shows
    // a finished passcode run leaving, and the start e-mail is what Done compares with the
    // signed-in account.
    f.flow.setStep(Flow::RecoveryCheck{});
    f.flow.setStartEmail(kEmail);
    f.flow.setCode(QStringLiteral("1234"));
    f.flow.setPasscodeMayBeOnPhone(true);
}
} // namespace

class FastFlowLifecycleTest : public QObject {
    Q_OBJECT
private slots:
    // No signIn here, so Start finishes on the spot without sending anything or turning busy.
    void startWhileSignedOutDoesNothing() {
        test::FlowFixture f;
        test::settle();
        f.flow.setStep(Flow::GetReady{});
        auto start = f.flow.start();
        QVERIFY(start.isDone());
        QVERIFY(!f.flow.busy());
        QVERIFY(f.transport.sent.empty());
    }

    void startThenTypesThePasscode() {
        test::FlowFixture f;
        test::signIn(f, kEmail);
        f.flow.setStep(Flow::GetReady{});
        auto start = f.flow.start();
        // The server call is out before the countdown has run.
        QCOMPARE(f.transport.sent.size(), size_t(1));
        QCOMPARE(test::pathOf(f.transport.lastSent()), QStringLiteral("/functions/v1/start-fast"));
        // The fast's length travels as delay_duration_ms and must equal durationMs.
        QCOMPARE(f.transport.lastBody().value("delay_duration_ms").toInteger(),
                 f.flow.durationMs());
        QCOMPARE(f.flow.typing()->countdown, 3);

        // A slow server holds the overlay at 1.
        f.clock.advance(5s);
        // Five seconds into a three-second countdown it still reads 1 and nothing is typed: typing
        // waits for the server's answer.
        QCOMPARE(f.flow.typing()->countdown, 1);
        QVERIFY(f.mac.scripts.empty());
        f.transport.reply(200, kStartWithKeeper);
        test::settle();
        QCOMPARE(f.flow.step(), Flow::Step(Flow::SetPasscode{}));
        // Ten more seconds are enough for the whole typing run to end, so the task is done by
        // then.
        f.clock.advance(10s);
        QVERIFY(start.isDone());

        QCOMPARE(f.flow.step(), Flow::Step(Flow::RecoveryCheck{}));
        // The typed code is drawn from EmailCodes::codes for the start address, not for any other
        // account.
        QVERIFY(EmailCodes::codes(kEmail).contains(*f.flow.code()));
        QCOMPARE(f.flow.startEmail(), std::optional<QString>(kEmail));
        QCOMPARE(f.flow.keeper(),
                 (std::optional<Flow::Keeper>(Flow::Keeper{"keeper1@example.com", "k33p"})));
        QCOMPARE(f.mac.scripts.size(), size_t(8));
        QVERIFY(f.flow.passcodeMayBeOnPhone());
        QVERIFY(!f.flow.busy());
    }

    // Trace: the reply comes at once, 2.5 s pass, Stop is asked, one more second passes; the stop
    // lands before the countdown's third second ends, so nothing reaches the phone and code and
    // keeper are cleared.
    void stopInTheThirdSecondDropsTheStart() {
        test::FlowFixture f;
        test::signIn(f, kEmail);
        f.flow.setStep(Flow::GetReady{});
        auto start = f.flow.start();
        f.transport.reply(200, kStartWithKeeper);
        f.clock.advance(2500ms);
        f.flow.setStopRequested(true);
        f.clock.advance(1s);
        QVERIFY(start.isDone());
        QCOMPARE(f.flow.step(), Flow::Step(Flow::GetReady{}));
        QCOMPARE(f.flow.status(), QStringLiteral("Stopped. Nothing was typed on your phone."));
        QCOMPARE(f.flow.code(), std::nullopt);
        QCOMPARE(f.flow.keeper(), std::nullopt);
        QCOMPARE(f.flow.typing(), std::nullopt);
        QVERIFY(!f.flow.busy());
        QVERIFY(f.mac.log.empty());
    }

    void startRefusals_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("text");
        // A refusal's reason is appended to the common prefix only when one is known; a 200 whose
        // recovery is a number cannot be decoded and gets the bare prefix.
        QTest::newRow("no recovery accounts")
            << 409 << QByteArray("{\"error_code\":\"no_recovery_accounts\",\"msg\":\"none\"}")
            << "Couldn't start. Nothing was changed on your phone. No recovery account is free "
               "right now. Try again later.";
        QTest::newRow("undecodable success")
            << 200 << QByteArray("{\"recovery\":5}")
            << "Couldn't start. Nothing was changed on your phone.";
        // Status 0 stands for a transfer that failed rather than an HTTP answer.
        QTest::newRow("offline") << 0 << QByteArray()
                                 << "Couldn't start. Nothing was changed on your phone. Couldn't "
                                    "reach Vantoria. Check your connection.";
    }
    void startRefusals() {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        test::FlowFixture f;
        test::signIn(f, kEmail);
        f.flow.setStep(Flow::GetReady{});
        auto start = f.flow.start();
        if (status == 0)
            f.transport.failTransfer();
        else
            f.transport.reply(status, reply);
        // Three seconds cover the countdown, so the refusal is seen after it, not during it.
        f.clock.advance(3s);
        QVERIFY(start.isDone());
        QTEST(f.flow.status(), "text");
        QCOMPARE(f.flow.step(), Flow::Step(Flow::GetReady{}));
        QCOMPARE(f.flow.code(), std::nullopt);
        QVERIFY(!f.flow.busy());
        QCOMPARE(f.flow.typing(), std::nullopt);
        QVERIFY(f.mac.log.empty());
    }

    // Refused before the server hears of it: no working secure store, or an unlock
    // moment that has become too early (put back to the default, said on screen).
    void startRefusedOnTheSpot_data() {
        // unlockAfter is the moment expected once Start has refused; both moved-moment rows expect
        // the same later default.
        QTest::addColumn<bool>("storeWorks");
        QTest::addColumn<QDateTime>("unlockAt");
        QTest::addColumn<QDateTime>("unlockAfter");
        QTest::addColumn<QString>("text");
        const QDateTime later = test::utc("2026-03-01T12:00:00");
        QTest::newRow("secure store broken")
            << false << later << later << QString::fromLatin1(Flow::kNoSecureStoreAtStart);
        QTest::newRow("unlock moment passed")
            << true << test::utc("2026-03-01T09:00:00") << test::utc("2026-03-01T22:15:00")
            << QString::fromLatin1(Flow::kUnlockMovedAtStart);
        // The fixture clock reads 10:07:30, so 10:10:30 is three minutes ahead and still refused;
        // the next test shows four and a half minutes accepted.
        QTest::newRow("unlock moment three minutes ahead")
            << true << test::utc("2026-03-01T10:10:30") << test::utc("2026-03-01T22:15:00")
            << QString::fromLatin1(Flow::kUnlockMovedAtStart);
    }
    void startRefusedOnTheSpot() {
        QFETCH(bool, storeWorks);
        QFETCH(QDateTime, unlockAt);
        test::FlowFixture f;
        test::signIn(f, kEmail);
        f.flow.setSecureStoreWorks(storeWorks);
        f.flow.setUnlockAt(unlockAt);
        f.flow.setStep(Flow::GetReady{});
        auto start = f.flow.start();
        QVERIFY(start.isDone());
        QTEST(f.flow.status(), "text");
        QTEST(f.flow.unlockAt(), "unlockAfter");
        // An empty send list proves the refusal came before the server was asked.
        QVERIFY(f.transport.sent.empty());
        QCOMPARE(f.flow.step(), Flow::Step(Flow::GetReady{}));
        QCOMPARE(f.flow.typing(), std::nullopt);
        QVERIFY(!f.flow.busy());
    }

    // Four and a half minutes ahead starts: the shortest fast ends within the minute shown.
    void startWithinTheSlackStarts() {
        // 10:12:00 is four and a half minutes after the clock, yet the request asks for 300'000
        // ms, five minutes.
        test::FlowFixture f;
        test::signIn(f, kEmail);
        f.flow.setUnlockAt(test::utc("2026-03-01T10:12:00"));
        f.flow.setStep(Flow::GetReady{});
        auto start = f.flow.start();
        QCOMPARE(f.transport.sent.size(), size_t(1));
        QCOMPARE(f.transport.lastBody().value("delay_duration_ms").toInteger(), 300'000);
        QCOMPARE(f.flow.status(), QString());
        // Stop is asked before the reply so the test ends without a typing run; the reply and five
        // seconds let the task complete.
        f.flow.setStopRequested(true);
        f.transport.reply(200, kStartWithKeeper);
        f.clock.advance(5s);
        QVERIFY(start.isDone());
    }

    void doneChecksTheAccount_data() {
        QTest::addColumn<QString>("signedInAs");
        QTest::addColumn<bool>("proceeds");
        QTest::newRow("another address") << "other@example.com" << false;
        // Padding and capitals still match, so the address compare ignores case and surrounding
        // spaces.
        QTest::newRow("same address in capitals, padded") << "  ME@Example.COM " << true;
    }
    void doneChecksTheAccount() {
        QFETCH(QString, signedInAs);
        QFETCH(bool, proceeds);
        test::FlowFixture f;
        test::signIn(f, signedInAs);
        readyForDone(f);
        auto done = f.flow.done();
        // A different account stops Done before any request and names the start address in the
        // status.
        if (!proceeds) {
            QVERIFY(done.isDone());
            QVERIFY(f.transport.sent.empty());
            QCOMPARE(f.flow.status(),
                     QStringLiteral("This fast was started as me@example.com. Sign out and sign in "
                                    "as me@example.com to save it."));
            QVERIFY(!f.flow.busy());
            return;
        }
        // While create_vault is out the flow stays busy, and the typed passcode goes to the server
        // as p_pin.
        QCOMPARE(f.flow.status(), QStringLiteral("Saving…"));
        QVERIFY(f.flow.busy());
        QCOMPARE(test::pathOf(f.transport.lastSent()), QStringLiteral("/rest/v1/rpc/create_vault"));
        QCOMPARE(f.transport.lastBody().value("p_pin").toString(), QStringLiteral("1234"));
    }

    // The first Done creates the vault, gets setup_incomplete, and its lock fails with 500; the
    // vault id is kept, so a second Done sends only the lock PATCH.
    void doneRetriesOnlyTheLock() {
        test::FlowFixture f;
        test::signIn(f, kEmail);
        readyForDone(f);
        auto first = f.flow.done();
        f.transport.reply(200, "{\"id\":\"" + kVault.toUtf8() +
                                   "\",\"lock_status\":\"setup_incomplete\"}");
        test::settle();
        f.transport.reply(500, "{\"message\":\"boom\"}");
        test::settle();
        QVERIFY(first.isDone());
        QCOMPARE(f.flow.status(),
                 QStringLiteral("Couldn't save the fast. Press Done to try again. Try again in a "
                                "moment. (http_500)"));
        QCOMPARE(f.flow.vaultID(), std::optional<QString>(kVault));
        QVERIFY(f.flow.passcodeMayBeOnPhone());
        QVERIFY(!f.flow.busy());

        f.transport.sent.clear();
        auto second = f.flow.done();
        QCOMPARE(f.transport.sent.size(), size_t(1));
        QCOMPARE(f.transport.lastSent().method, QByteArray("PATCH"));
        // The PATCH targets this vault id; no second create_vault is sent.
        QVERIFY(test::pathOf(f.transport.lastSent()).startsWith("/rest/v1/vaults?id=eq." + kVault));
        const QDateTime lockedAt = f.clock.now();
        f.transport.reply(200, "[" + test::lockedRow(kVault, lockedAt, 3'600'000) + "]");
        test::settle();
        const auto* fasting = std::get_if<Flow::Fasting>(&f.flow.step());
        QVERIFY(fasting);
        QCOMPARE(fasting->fast.id, kVault);
        // The end is counted from the lock: lockedAt plus 3'600'000 ms, one hour.
        QCOMPARE(fasting->fast.endsAt, lockedAt.addMSecs(3'600'000));
        // Once locked, code, vault id and passcodeMayBeOnPhone are cleared, since the phone's
        // passcode now belongs to a running fast.
        QCOMPARE(f.flow.code(), std::nullopt);
        QCOMPARE(f.flow.vaultID(), std::nullopt);
        QVERIFY(!f.flow.passcodeMayBeOnPhone());
        QVERIFY(f.flow.status().isEmpty());
        QVERIFY(!f.flow.busy());
    }

    // A fast counts from its lock. When that puts its end well past the moment picked
    // (the moment passed during set-up, or a lock retried much later), the person is told.
    void doneSaysWhenTheEndMoved_data() {
        QTest::addColumn<int>("unlockInSeconds");
        QTest::addColumn<int>("lockedInSeconds");
        QTest::addColumn<qint64>("lengthMs");
        QTest::addColumn<bool>("said");
        QTest::newRow("as picked") << 3600 << 0 << qint64(3'600'000) << false;
        QTest::newRow("locked seconds after creation") << 3600 << 20 << qint64(3'600'000) << false;
        // Picked two minutes in the past with a five-minute fast: ending five minutes after the
        // lock is well past the pick, so the note is shown.
        QTest::newRow("moment passed during set-up") << -120 << 0 << qint64(300'000) << true;
        // A lock ten minutes late on a one-hour fast ends ten minutes past the pick and is noted,
        // while twenty seconds late is not.
        QTest::newRow("lock retried ten minutes later") << 3600 << 600 << qint64(3'600'000) << true;
    }
    void doneSaysWhenTheEndMoved() {
        QFETCH(int, unlockInSeconds);
        QFETCH(int, lockedInSeconds);
        QFETCH(qint64, lengthMs);
        QFETCH(bool, said);
        test::FlowFixture f;
        test::signIn(f, kEmail);
        readyForDone(f);
        f.flow.setUnlockAt(f.clock.now().addSecs(unlockInSeconds));
        // With a vault id already set, Done skips create_vault, so the single reply answers the
        // lock.
        f.flow.setVaultID(kVault);
        auto done = f.flow.done();
        const QDateTime lockedAt = f.clock.now().addSecs(lockedInSeconds);
        f.transport.reply(200, "[" + test::lockedRow(kVault, lockedAt, lengthMs) + "]");
        test::settle();
        QVERIFY(std::holds_alternative<Flow::Fasting>(f.flow.step()));
        QCOMPARE(f.flow.status(),
                 said
                     ? QStringLiteral("This fast ends later than the moment you picked: it runs at "
                                      "least 5 minutes, counted from when it was locked.")
                     : QString());
    }

    void emptyLockReplyIsNotLocked() {
        test::FlowFixture f;
        test::signIn(f, kEmail);
        readyForDone(f);
        f.flow.setVaultID(kVault);
        auto done = f.flow.done();
        // An empty array means no row was locked; the flow stays on RecoveryCheck and reports
        // not_locked.
        f.transport.reply(200, "[]");
        test::settle();
        QCOMPARE(f.flow.status(),
                 QStringLiteral("Couldn't save the fast. Press Done to try again. Try again in a "
                                "moment. (not_locked)"));
        QCOMPARE(f.flow.step(), Flow::Step(Flow::RecoveryCheck{}));
    }

    void cancel_data() {
        QTest::addColumn<bool>("toGetReady");
        QTest::newRow("shows the code") << false;
        QTest::newRow("back to get ready") << true;
    }
    void cancel() {
        QFETCH(bool, toGetReady);
        test::FlowFixture f;
        test::signIn(f, kEmail);
        readyForDone(f);
        f.flow.setVaultID(kVault);
        // cancel(false) shows the typed code on Canceled; cancel(true) goes back to GetReady; both
        // clear the vault id and the phone flag at once.
        f.flow.cancel(toGetReady);
        if (toGetReady)
            QCOMPARE(f.flow.step(), Flow::Step(Flow::GetReady{}));
        else
            QCOMPARE(f.flow.step(), Flow::Step(Flow::Canceled{"1234"}));
        QVERIFY(!f.flow.passcodeMayBeOnPhone());
        QCOMPARE(f.flow.vaultID(), std::nullopt);
        // The give-up goes out on its own, for the vault id of the moment.
        test::settle();
        QCOMPARE(f.transport.sent.size(), size_t(1));
        // The give-up is filtered to setup_incomplete, so a vault already locked is left alone.
        QCOMPARE(test::pathOf(f.transport.lastSent()),
                 "/rest/v1/vaults?id=eq." + kVault + "&lock_status=eq.setup_incomplete");
        f.transport.failTransfer();
        test::settle();
    }

    void loadRunningFast_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("kind");
        // 09:00 is 67.5 minutes before the clock: a five-hour fast is still running, a one-hour
        // fast ended 7.5 minutes ago.
        const QDateTime lockedAt = test::utc("2026-03-01T09:00:00");
        QTest::newRow("none") << QByteArray("[]") << "getReady";
        QTest::newRow("unlocked") << "[" +
                                         test::lockedRow(kVault, lockedAt, 3'600'000 * 5,
                                                         "unlocked") +
                                         "]"
                                  << "getReady";
        QTest::newRow("running") << "[" + test::lockedRow(kVault, lockedAt, 3'600'000 * 5) + "]"
                                 << "fasting";
        QTest::newRow("over") << "[" + test::lockedRow(kVault, lockedAt, 3'600'000) + "]"
                              << "fastOver";
        // A body that is not an array reads as no fast, not as an error step.
        QTest::newRow("garbage") << QByteArray("{}") << "getReady";
    }
    void loadRunningFast() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, kind);
        test::FlowFixture f; // the clock starts at 10:07:30
        test::signIn(f, kEmail);
        auto load = f.flow.loadRunningFast();
        f.transport.reply(200, reply);
        test::settle();
        const auto expected = kind == "getReady"  ? Flow::StepKind::GetReady
                              : kind == "fasting" ? Flow::StepKind::Fasting
                                                  : Flow::StepKind::FastOver;
        QCOMPARE(f.flow.stepKind(), expected);
        // An ended fast makes the flow fetch its pin, which becomes the step's code.
        if (kind == "fastOver") {
            QCOMPARE(test::pathOf(f.transport.lastSent()),
                     "/rest/v1/vault_pins?select=pin&vault_id=eq." + kVault);
            f.transport.reply(200, "[{\"pin\":\"5678\"}]");
            test::settle();
            QCOMPARE(f.flow.stepCode(), QStringLiteral("5678"));
        }
        QVERIFY(load.isDone());
    }

    // The responder answers every request with an empty list, so each reveal attempt finds the
    // fast not yet over.
    void revealTriesSixTimesFiveSecondsApart() {
        test::FlowFixture f;
        test::signIn(f, kEmail);
        f.flow.setStep(Flow::Fasting{test::sampleFast()});
        f.transport.responder = [](const HttpRequest&) { return HttpReply{200, "[]"}; };
        auto ended = f.flow.fastEnded();
        test::settle();
        QCOMPARE(f.transport.sent.size(), size_t(1));
        for (int attempt = 2; attempt <= 6; ++attempt) {
            // The first request goes at once; each later one goes at exactly 5 s: at 4999 ms
            // nothing new, at 5000 ms the next, six in all.
            f.clock.advance(4999ms);
            QCOMPARE(f.transport.sent.size(), size_t(attempt - 1));
            f.clock.advance(1ms);
            QCOMPARE(f.transport.sent.size(), size_t(attempt));
        }
        f.clock.advance(60s);
        QVERIFY(ended.isDone());
        QCOMPARE(f.transport.sent.size(), size_t(6));
        QCOMPARE(f.flow.status(),
                 QStringLiteral(
                     "Not yet: the server says this fast hasn't ended. Try again in a minute."));
        // After six misses the step is FastOver with no code and a try-later status.
        QCOMPARE(f.flow.step(), Flow::Step(Flow::FastOver{test::sampleFast(), std::nullopt}));
    }

    void showCodeOnlyWhenOver() {
        test::FlowFixture f;
        test::signIn(f, kEmail);
        f.flow.setStep(Flow::Fasting{test::sampleFast()});
        // From Fasting, showCode returns done without a request or busy.
        auto show = f.flow.showCode();
        QVERIFY(show.isDone());
        QVERIFY(f.transport.sent.empty());
        QVERIFY(!f.flow.busy());
    }

    void finishing_data() {
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("fails, keeps the code") << false;
        QTest::newRow("succeeds") << true;
    }
    void finishing() {
        QFETCH(bool, succeeds);
        test::FlowFixture f;
        test::signIn(f, kEmail);
        const Flow::Step over = Flow::FastOver{test::sampleFast(), QStringLiteral("9012")};
        f.flow.setStep(over);
        auto finish = f.flow.finishFast();
        // The unlock body is checked before any reply, so it is sent synchronously when finishFast
        // is called.
        QCOMPARE(f.transport.lastBody(), (QJsonObject{{"lock_status", "unlocked"}}));
        if (succeeds)
            f.transport.reply(200, "[]");
        else
            f.transport.failTransfer();
        test::settle();
        QVERIFY(!f.flow.busy());
        if (succeeds) {
            QCOMPARE(f.flow.step(), Flow::Step(Flow::GetReady{}));
            QVERIFY(f.flow.status().isEmpty());
        } else {
            // A failed finish keeps FastOver with its code, so the code stays visible for another
            // try.
            QCOMPARE(f.flow.step(), over);
            QCOMPARE(
                f.flow.status(),
                QStringLiteral("Couldn't finish the fast. Check your connection and try again."));
        }
    }
};

// Runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(FastFlowLifecycleTest)
#include "FastFlowLifecycleTest.moc"
