/*
 * Unit tests for the non-visual helpers behind the fast-flow screens, run against a virtual clock
 * instead of real time: the running-fast countdown, the mirroring poll, an aligned ticker, the
 * typing state, the view state and the unlock picker. Timed tests build a Screens, hand its
 * ScreenClock to the object, call componentComplete() as QML would after setting properties, and
 * then step time with advance().
 */
#include "fast/FlowFixture.h"
#include "screens/components/Ticker.h"
#include "screens/fast/FastFlowViewState.h"
#include "screens/fast/setup/MirroringWatch.h"
#include "screens/fast/sheets/UnlockPickerState.h"
#include "screens/fast/status/RunningFastClock.h"
#include "screens/fast/typing/TypingState.h"

#include <QSignalSpy>
#include <QTest>

using namespace vt;
using namespace vt::test;
using namespace std::chrono_literals;

namespace {

// A virtual clock pinned at 15:07:30 UTC with a ScreenClock on top; advance() moves time, then
// calls settle() before the test checks anything.
struct Screens {
    VirtualClock clock{utc("2026-03-04T15:07:30")};
    ScreenClock screenClock{clock};

    void advance(std::chrono::milliseconds by) {
        clock.advance(by);
        settle();
    }
};

// A typing step at stage 1 with the given countdown; all other numeric fields are zero.
FastFlow::Typing typingAt(int countdown) {
    return {QStringLiteral("Typing your passcode"), 1, countdown, 0, 0, 0};
}

} // namespace

class ScreenObjectsTest : public QObject {
    Q_OBJECT

private slots:
    void runningClockReachesTheEndOnce_data() {
        QTest::addColumn<int>("endsInMs");
        QTest::addColumn<int>("ticksBeforeEnd");
        // An end 2.5 s away lets the first two one-second advances pass without the signal, and
        // the third advance crosses the end.
        QTest::newRow("ends while shown") << 2500 << 3;
        // An end landing exactly on the second advance fires on that advance, not one tick later.
        QTest::newRow("on a tick exactly") << 2000 << 2;
        // An end already in the past fires during componentComplete(), before any advance.
        QTest::newRow("already over") << -60000 << 0;
    }
    void runningClockReachesTheEndOnce() {
        QFETCH(int, endsInMs);
        QFETCH(int, ticksBeforeEnd);
        Screens s;
        RunningFastClock fast;
        QSignalSpy reached(&fast, &RunningFastClock::endReached);
        fast.setClock(&s.screenClock);
        fast.setStartedAt(s.clock.now().addSecs(-3600));
        fast.setEndsAt(s.clock.now().addMSecs(endsInMs));
        fast.componentComplete();
        for (int tick = 1; tick <= ticksBeforeEnd; ++tick) {
            QCOMPARE(reached.count(), 0);
            s.advance(1s);
        }
        QCOMPARE(reached.count(), 1);
        QVERIFY(fast.ended());
        QCOMPARE(fast.timeLeft(), QStringLiteral("0:00"));
        // Once ended, further time must not fire endReached again.
        s.advance(5s);
        QCOMPARE(reached.count(), 1);
    }

    void runningClockRedrawsOnceASecond() {
        Screens s;
        RunningFastClock fast;
        fast.setClock(&s.screenClock);
        fast.setStartedAt(s.clock.now());
        fast.setEndsAt(s.clock.now().addSecs(120));
        fast.componentComplete();
        QSignalSpy redrawn(&fast, &RunningFastClock::redrawn);
        QCOMPARE(fast.timeLeft(), QStringLiteral("2:00"));
        // Half a second gives no redraw; the full second redraws once and the text drops from 2:00
        // to 1:59.
        s.advance(500ms);
        QCOMPARE(redrawn.count(), 0);
        s.advance(500ms);
        QCOMPARE(redrawn.count(), 1);
        QCOMPARE(fast.timeLeft(), QStringLiteral("1:59"));
        QCOMPARE(s.clock.sleepers(), 1u); // one schedule, nothing else waiting
    }

    void runningClockStopsWithItsScreen() {
        Screens s;
        auto fast = std::make_unique<RunningFastClock>();
        QSignalSpy reached(fast.get(), &RunningFastClock::endReached);
        fast->setClock(&s.screenClock);
        fast->setEndsAt(s.clock.now().addSecs(1));
        fast->componentComplete();
        // Destroying the clock before its end must cancel its pending wake, so no signal arrives
        // and no sleeper is left on the virtual clock.
        fast.reset();
        s.advance(3s);
        QCOMPARE(reached.count(), 0);
        QCOMPARE(s.clock.sleepers(), 0u);
    }

    void mirroringWatchPollsOnceASecond() {
        Screens s;
        FakeMac mac;
        // With the mirroring process absent, the first query happens inside componentComplete()
        // and reports the watch as closed.
        mac.running.clear();
        MirroringProbe probe(mac);
        MirroringWatch watch;
        watch.setClock(&s.screenClock);
        watch.setProbe(&probe);
        watch.componentComplete();
        QVERIFY(!watch.open());
        const auto queries = [&] {
            return std::count(mac.log.begin(), mac.log.end(),
                              QStringLiteral("running com.apple.ScreenContinuity"));
        };
        QCOMPARE(queries(), 1);

        mac.running = {QStringLiteral("com.apple.ScreenContinuity")};
        // Polls fall on whole seconds, so at 999 ms the old answer stands and the next millisecond
        // opens the watch.
        s.advance(999ms);
        QVERIFY(!watch.open());
        s.advance(1ms);
        QVERIFY(watch.open());
        s.advance(3s);
        // One query at completion, one at 1 s and three more over the next 3 s make five.
        QCOMPARE(queries(), 5);

        mac.running.clear();
        s.advance(1s);
        QVERIFY(!watch.open());
    }

    void minuteTickerFallsOnTheMinute() {
        Screens s; // 15:07:30
        Ticker minute;
        minute.setClock(&s.screenClock);
        // An aligned 60000 ms ticker reports the start of the current minute: 15:07:30 reads
        // 15:07:00, 29 s later is still that minute, and the 30th second lands on 15:08:00.
        minute.setInterval(60000);
        minute.setAligned(true);
        minute.componentComplete();
        QCOMPARE(minute.now(), utc("2026-03-04T15:07:00"));
        s.advance(29s);
        QCOMPARE(minute.now(), utc("2026-03-04T15:07:00"));
        s.advance(1s);
        QCOMPARE(minute.now(), utc("2026-03-04T15:08:00"));
        s.advance(60s);
        QCOMPARE(minute.now(), utc("2026-03-04T15:09:00"));
    }

    void stopCountsOnlyDuringTheCountdown_data() {
        QTest::addColumn<int>("countdown");
        QTest::addColumn<bool>("stopped");
        // Stop is shown and honoured for any countdown above zero; at zero the user is typing and
        // stop() requests nothing.
        QTest::newRow("counting down") << 3 << true;
        QTest::newRow("last second") << 1 << true;
        QTest::newRow("typing") << 0 << false;
    }
    void stopCountsOnlyDuringTheCountdown() {
        QFETCH(int, countdown);
        QFETCH(bool, stopped);
        FlowFixture f;
        f.flow.setTyping(typingAt(countdown));
        TypingState typing;
        typing.setFlow(&f.flow);
        QCOMPARE(typing.stopShown(), stopped);
        typing.stop();
        QCOMPARE(f.flow.stopRequested(), stopped);
    }

    void viewStateFollowsTheFlow() {
        FlowFixture f;
        FastFlowViewState state;
        state.setFlow(&f.flow);
        // With no step set yet, the view shows Loading.
        QCOMPARE(state.screen(), FlowScreen::Screen::Loading);
        f.flow.setStep(FastFlow::GetReady{});
        QCOMPARE(state.screen(), FlowScreen::Screen::GetReady);
        QVERIFY(!state.stepBarShown());
        f.flow.setTyping(typingAt(3));
        QCOMPARE(state.screen(), FlowScreen::Screen::Typing);
        QCOMPARE(state.stage(), 1);
        QVERIFY(state.stepBarShown());
        f.flow.setTyping(std::nullopt);
        f.flow.setStep(FastFlow::KeeperSetup{FastFlow::KeeperStage::Password});
        // Keeper setup at its Password stage is reported as keeperCurrent 1.
        QCOMPARE(state.keeperCurrent(), 1);
        f.flow.setTyping(FastFlow::Typing{QStringLiteral("Typing the password"), 2, 0, 0.5, 0, 3});
        // Typing during keeper setup keeps the keeper screen and hides the step bar, unlike the
        // typing step on its own.
        QCOMPARE(state.screen(), FlowScreen::Screen::KeeperSetup);
        QVERIFY(!state.stepBarShown());
    }

    void pickerPicksOnlyOpenChoices() {
        const QTimeZone newYork("America/New_York");
        UnlockPickerState picker;
        picker.setDatePhrases({QLocale(QStringLiteral("en_US")), newYork});
        // Now is 14:57 and the unlock time is 15:30, both in New York time.
        picker.setNow(QDateTime(QDate(2026, 3, 4), QTime(14, 57), newYork));
        picker.setUnlockAt(QDateTime(QDate(2026, 3, 4), QTime(15, 30), newYork));
        QSignalSpy picked(&picker, &UnlockPickerState::picked);

        const auto& minutes = picker.minutes()->items();
        // Four quarter-hour choices: :00 is disabled, and index 2, :30, is selected for the
        // current unlock time.
        QCOMPARE(minutes.size(), 4);
        QVERIFY(!minutes[0].enabled);
        QVERIFY(minutes[2].selected);
        // chooseMinute takes the minute value, not an index; a disabled minute emits nothing, and
        // an open one emits the full date-time.
        picker.chooseMinute(0);
        QCOMPARE(picked.count(), 0);
        picker.chooseMinute(15);
        QCOMPARE(picked.count(), 1);
        QCOMPARE(picked.first().first().toDateTime(),
                 QDateTime(QDate(2026, 3, 4), QTime(15, 15), newYork));

        // 2026-03-01 (Sunday) starts the grid; the 1st is before today.
        QCOMPARE(picker.days()->items().first().label, QStringLiteral("Mar 1"));
        // Day 0 is before today, so selecting it emits nothing.
        picker.selectDay(0);
        QCOMPARE(picked.count(), 1);
        picker.selectDay(3); // today, 15:30 stands
        QCOMPARE(picked.count(), 2);
        QVERIFY(picker.days()->items()[3].today);
        // The en_US locale puts a narrow no-break space, U+202F, between the hour and PM.
        QCOMPARE(picker.hourTitle(), QStringLiteral("3\u202fPM"));
        QCOMPARE(picker.minuteTitle(), QStringLiteral(":30"));
    }
};

// Runs with a core application only; none of these objects opens a window.
QTEST_GUILESS_MAIN(ScreenObjectsTest)
#include "ScreenObjectsTest.moc"
