/*
 * Tests FastFlow's set-up state apart from the typing runs. It covers the initial values and the
 * default unlock moment taken from the fixture's fake clock. It also covers how a person's pick
 * replaces that default and later gives way to it, how durationMs is clamped, which setters emit
 * change signals, and what startOver and reset clear. Each slot builds its own test::FlowFixture,
 * whose clock moves only when a test calls advance, so every computed moment is exact.
 */
#include "FlowFixture.h"

#include <QSignalSpy>
#include <QtTest>

using namespace vt;
using namespace std::chrono_literals;
using test::utc;

class FastFlowTest : public QObject {
    Q_OBJECT
private slots:
    // The default fixture's clock reads 10:07:30 UTC, as the rows below show, which gives a
    // default unlockAt of 22:15.
    void startsWithItsInitialValues() {
        test::FlowFixture f;
        const FastFlow& flow = f.flow;
        QVERIFY(std::holds_alternative<FastFlow::Loading>(flow.step()));
        QCOMPARE(flow.busy(), false);
        QVERIFY(!flow.typing());
        QCOMPARE(flow.status(), QString());
        QCOMPARE(flow.device(), FastFlow::Device::Iphone);
        QCOMPARE(flow.deviceName(), QString());
        QCOMPARE(flow.note(), QString());
        QCOMPARE(flow.unlockAt(), utc("2026-03-01T22:15:00"));
        QCOMPARE(flow.unlockPicked(), false);
        QCOMPARE(flow.passcodeMayBeOnPhone(), false);
        // Compares addresses, so auth() must hand back the fixture's own auth object by reference.
        QCOMPARE(&flow.auth(), &f.auth);
        QVERIFY(!flow.startEmail() && !flow.code() && !flow.keeper() && !flow.vaultID());
        QCOMPARE(flow.stopRequested(), false);
        QCOMPARE(flow.countdownBeforePassword(), 2);
        QCOMPARE(flow.isDevBuild(), false);
    }

    // Outside a dev build, the default is creation time plus twelve hours, rounded up to a quarter
    // hour. For example, 10:07:30 plus 12 h is 22:07:30, which rounds to 22:15. 09:45:00 plus 12 h
    // already sits on a quarter hour, so it stays at 21:45, and one millisecond more pushes it to
    // 22:00. A dev build adds five minutes with no rounding and keeps the milliseconds.
    void defaultUnlockMoment_data() {
        QTest::addColumn<QDateTime>("createdAt");
        QTest::addColumn<bool>("devBuild");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("rounds up to the quarter hour")
            << utc("2026-03-01T10:07:30") << false << utc("2026-03-01T22:15:00");
        QTest::newRow("a whole quarter hour stays")
            << utc("2026-03-01T09:45:00") << false << utc("2026-03-01T21:45:00");
        QTest::newRow("one millisecond past goes to the next")
            << utc("2026-03-01T09:45:00.001") << false << utc("2026-03-01T22:00:00");
        // 13:59:59 plus 12 h is 01:59:59 on the next day, which rounds to 02:00 and moves into the
        // next month.
        QTest::newRow("crosses midnight and the month")
            << utc("2026-02-28T13:59:59") << false << utc("2026-03-01T02:00:00");
        QTest::newRow("dev build: five minutes, not rounded")
            << utc("2026-03-01T10:07:30.250") << true << utc("2026-03-01T10:12:30.250");
    }
    void defaultUnlockMoment() {
        QFETCH(QDateTime, createdAt);
        QFETCH(bool, devBuild);
        QFETCH(QDateTime, expected);
        test::FlowFixture f(createdAt, devBuild);
        QCOMPARE(f.flow.unlockAt(), expected);
        // The moment must also be stored in UTC, not just equal as a point in time.
        QCOMPARE(f.flow.unlockAt().timeSpec(), Qt::UTC);
    }

    // While nothing is picked, refreshDefaultUnlock recomputes the default from the current clock.
    // At 10:17:30 that is 22:17:30, which rounds to 22:30.
    void refreshFollowsTheClockUntilThePersonPicks() {
        test::FlowFixture f;
        QSignalSpy changed(&f.flow, &FastFlow::unlockAtChanged);

        f.flow.refreshDefaultUnlock();
        QCOMPARE(changed.count(), 0); // same quarter hour: nothing to tell
        f.clock.advance(10min);
        f.flow.refreshDefaultUnlock();
        QCOMPARE(f.flow.unlockAt(), utc("2026-03-01T22:30:00"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(f.flow.unlockPicked(), false);

        // Assigning the value it already holds is still a pick.
        f.flow.setUnlockAt(f.flow.unlockAt());
        QCOMPARE(f.flow.unlockPicked(), true);
        // Setting the equal value marks the moment as picked but emits no unlockAtChanged.
        QCOMPARE(changed.count(), 1);
        // An hour later the default would be 23:30, but the pick holds.
        f.clock.advance(1h);
        f.flow.refreshDefaultUnlock();
        QCOMPARE(f.flow.unlockAt(), utc("2026-03-01T22:30:00"));
    }

    // A pick stays while it leaves the shortest fast, across a reset too; once it has
    // become too early, set-up coming back puts the default in its place.
    void aPickedMomentStaysUntilItIsTooEarly() {
        test::FlowFixture f;
        // Writing through the property system counts as a pick, just like setUnlockAt.
        QVERIFY(f.flow.setProperty("unlockAt", utc("2026-03-01T12:30:00")));
        QCOMPARE(f.flow.unlockPicked(), true);
        f.clock.advance(2h); // 12:07:30, the pick 22.5 minutes ahead
        f.flow.refreshDefaultUnlock();
        QCOMPARE(f.flow.unlockAt(), utc("2026-03-01T12:30:00"));
        // reset leaves a pick in place.
        f.flow.reset();
        QCOMPARE(f.flow.unlockPicked(), true);
        f.clock.advance(18min + 30s); // 12:26:00: four minutes ahead, within the slack
        f.flow.refreshDefaultUnlock();
        QCOMPARE(f.flow.unlockAt(), utc("2026-03-01T12:30:00"));
        QVERIFY(!f.flow.unlockTooEarly());

        // At 12:27:01 the pick is 2 min 59 s ahead, which now counts as too early.
        f.clock.advance(1min + 1s); // less than four minutes ahead
        QVERIFY(f.flow.unlockTooEarly());
        // The default replaces the pick: 12:27:01 plus 12 h is 00:27:01, which rounds to 00:30 on
        // the next day, and unlockPicked is cleared.
        f.flow.refreshDefaultUnlock();
        QCOMPARE(f.flow.unlockAt(), utc("2026-03-02T00:30:00"));
        QCOMPARE(f.flow.unlockPicked(), false);
    }

    // A development build's default is exactly the shortest fast away; it must not be
    // too early a moment later.
    void theDevelopmentDefaultIsNotTooEarly() {
        // The dev default is 10:12:30. Thirty seconds later it is only 4.5 minutes ahead, yet it
        // must not count as too early.
        test::FlowFixture f(utc("2026-03-01T10:07:30"), true);
        f.clock.advance(30s);
        QVERIFY(!f.flow.unlockTooEarly());
    }

    // durationMs is the time from now to unlockAt, clamped to between 300,000 ms (five minutes)
    // and 2,592,000,000 ms (thirty days). For example, 7,200,000 ms ahead with 1,500 ms elapsed
    // leaves 7,198,500 ms.
    void durationMs_data() {
        QTest::addColumn<qint64>("aheadMs");
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("one minute: the shortest fast") << 60'000LL << 0LL << 300'000LL;
        QTest::newRow("in the past: the shortest fast") << -3'600'000LL << 0LL << 300'000LL;
        QTest::newRow("exactly five minutes") << 300'000LL << 0LL << 300'000LL;
        QTest::newRow("two hours less time spent") << 7'200'000LL << 1'500LL << 7'198'500LL;
        QTest::newRow("exactly thirty days") << 2'592'000'000LL << 0LL << 2'592'000'000LL;
        QTest::newRow("45 days: the longest fast") << 3'888'000'000LL << 0LL << 2'592'000'000LL;
    }
    void durationMs() {
        QFETCH(qint64, aheadMs);
        QFETCH(qint64, elapsedMs);
        QFETCH(qint64, expected);
        test::FlowFixture f;
        // unlockAt is set relative to the clock before advancing it, so elapsedMs shortens the
        // time that remains.
        f.flow.setUnlockAt(f.clock.now().addMSecs(aheadMs));
        f.clock.advance(std::chrono::milliseconds(elapsedMs));
        QCOMPARE(f.flow.durationMs(), expected);
    }

    // defaultName follows device only. Its change shows up through deviceChanged, which
    // setDeviceName does not emit, so only setDevice is counted.
    void defaultNameIgnoresTheGivenName() {
        test::FlowFixture f;
        QSignalSpy defaultNameChanged(&f.flow, &FastFlow::deviceChanged);
        f.flow.setDeviceName(QStringLiteral("Office tablet"));
        QCOMPARE(f.flow.defaultName(), QStringLiteral("iPhone"));
        f.flow.setDevice(FastFlow::Device::Ipad);
        QCOMPARE(f.flow.defaultName(), QStringLiteral("iPad"));
        QCOMPARE(f.flow.property("defaultName").toString(), QStringLiteral("iPad"));
        QCOMPARE(defaultNameChanged.count(), 1);
    }

    // Each published property tells views once per real change, and not at all when
    // given the value it holds.
    void publishedPropertiesSignalOnlyRealChanges_data() {
        // Each row names a property and a value that differs from its starting value.
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("device") << QByteArray("device")
                                << QVariant::fromValue(FastFlow::Device::Ipad);
        QTest::newRow("deviceName") << QByteArray("deviceName") << QVariant(QStringLiteral("Den"));
        QTest::newRow("note") << QByteArray("note") << QVariant(QStringLiteral("Read a book"));
        QTest::newRow("unlockAt") << QByteArray("unlockAt") << QVariant(utc("2026-03-02T08:00:00"));
    }
    void publishedPropertiesSignalOnlyRealChanges() {
        QFETCH(QByteArray, property);
        QFETCH(QVariant, value);
        test::FlowFixture f;
        // The property is looked up by name, so its notify signal comes from the meta-object and
        // no row has to name it.
        const QMetaProperty meta =
            f.flow.metaObject()->property(f.flow.metaObject()->indexOfProperty(property));
        QSignalSpy changed(&f.flow, meta.notifySignal());

        // Writing back the value just read must emit nothing.
        QVERIFY(f.flow.setProperty(property, f.flow.property(property)));
        QCOMPARE(changed.count(), 0);
        QVERIFY(f.flow.setProperty(property, value));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(f.flow.property(property), value);
        QVERIFY(f.flow.setProperty(property, value));
        QCOMPARE(changed.count(), 1);
    }

    // Each setter is called twice with the same value and must emit exactly once.
    void modelSettersSignalOnlyRealChanges() {
        test::FlowFixture f;
        QSignalSpy busy(&f.flow, &FastFlow::busyChanged);
        QSignalSpy status(&f.flow, &FastFlow::statusChanged);
        QSignalSpy mayBeOnPhone(&f.flow, &FastFlow::passcodeMayBeOnPhoneChanged);
        QSignalSpy typing(&f.flow, &FastFlow::typingChanged);
        for (int round = 0; round < 2; ++round) {
            f.flow.setBusy(true);
            f.flow.setStatus(QStringLiteral("Saving…"));
            f.flow.setPasscodeMayBeOnPhone(true);
            f.flow.setTyping(FastFlow::Typing{QStringLiteral("Typing your passcode"), 1, 3});
        }
        QCOMPARE(busy.count(), 1);
        QCOMPARE(status.count(), 1);
        QCOMPARE(mayBeOnPhone.count(), 1);
        QCOMPARE(typing.count(), 1);

        // Changing a single field of the typing record counts as a change, and typingCountdown
        // reflects the new field.
        FastFlow::Typing counted = *f.flow.typing();
        counted.countdown = 2;
        f.flow.setTyping(counted);
        QCOMPARE(typing.count(), 2);
        QCOMPARE(f.flow.property("typingCountdown").toInt(), 2);
        // Clearing the record emits a signal and turns typingShown false.
        f.flow.setTyping(std::nullopt);
        QCOMPARE(typing.count(), 3);
        QCOMPARE(f.flow.property("typingShown").toBool(), false);
    }

    // startOver goes to GetReady and clears startEmail, code, keeper, vaultID and status. It
    // leaves busy, typing, passcodeMayBeOnPhone, stopRequested, the countdown and the device,
    // name, note and unlock choices as they were.
    void startOverForgetsTheSetupOnly() {
        test::FlowFixture f;
        FastFlow& flow = f.flow;
        flow.setStep(FastFlow::RecoveryCheck{});
        flow.setBusy(true);
        flow.setTyping(FastFlow::Typing{QStringLiteral("Typing the password"), 2});
        flow.setPasscodeMayBeOnPhone(true);
        flow.setStopRequested(true);
        flow.setCountdownBeforePassword(0);
        flow.setDevice(FastFlow::Device::Ipad);
        flow.setDeviceName(QStringLiteral("Den"));
        flow.setNote(QStringLiteral("Read"));
        flow.setUnlockAt(utc("2026-03-02T08:00:00"));
        flow.setStatus(QStringLiteral("Couldn't save the fast. Press Done to try again."));
        flow.setStartEmail(QStringLiteral("person@example.com"));
        flow.setCode(QStringLiteral("0997"));
        flow.setKeeper(FastFlow::Keeper{QStringLiteral("spare@example.com"), QStringLiteral("pw")});
        flow.setVaultID(QStringLiteral("vault-1"));

        flow.startOver();

        QVERIFY(std::holds_alternative<FastFlow::GetReady>(flow.step()));
        QVERIFY(!flow.startEmail() && !flow.code() && !flow.keeper() && !flow.vaultID());
        QCOMPARE(flow.status(), QString());
        QCOMPARE(flow.busy(), true);
        QVERIFY(flow.typing());
        QCOMPARE(flow.passcodeMayBeOnPhone(), true);
        QCOMPARE(flow.stopRequested(), true);
        QCOMPARE(flow.countdownBeforePassword(), 0);
        QCOMPARE(flow.device(), FastFlow::Device::Ipad);
        QCOMPARE(flow.deviceName(), QStringLiteral("Den"));
        QCOMPARE(flow.note(), QStringLiteral("Read"));
        QCOMPARE(flow.unlockAt(), utc("2026-03-02T08:00:00"));
    }

    // From Fasting, reset goes to Loading and clears the same data as startOver, plus the status
    // and passcodeMayBeOnPhone.
    void resetWhileFastingReturnsToLoading() {
        test::FlowFixture f;
        FastFlow& flow = f.flow;
        flow.setStep(FastFlow::Fasting{test::sampleFast()});
        flow.setStartEmail(QStringLiteral("person@example.com"));
        flow.setCode(QStringLiteral("0997"));
        flow.setKeeper(FastFlow::Keeper{QStringLiteral("spare@example.com"), QStringLiteral("pw")});
        flow.setVaultID(QStringLiteral("vault-1"));
        flow.setStatus(QStringLiteral("Not yet."));
        flow.setPasscodeMayBeOnPhone(true);
        QSignalSpy stepChanged(&flow, &FastFlow::stepChanged);

        QVERIFY(flow.reset());

        QVERIFY(std::holds_alternative<FastFlow::Loading>(flow.step()));
        QVERIFY(!flow.startEmail() && !flow.code() && !flow.keeper() && !flow.vaultID());
        QCOMPARE(flow.status(), QString());
        QVERIFY(!flow.passcodeMayBeOnPhone());
        // Straight to loading: no get-ready in between for a screen to react to.
        QCOMPARE(stepChanged.count(), 1);
    }
};

QTEST_GUILESS_MAIN(FastFlowTest)
#include "FastFlowTest.moc"
