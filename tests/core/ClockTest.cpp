#include "core/Clock.h"
#include "support/EventLoop.h"
#include "support/VirtualClock.h"

#include <QElapsedTimer>
#include <QtTest>

#include <vector>

using namespace vt;
using namespace std::chrono_literals;

namespace {

Task<void> sleeper(Clock& clock, std::chrono::milliseconds delay, int id, std::vector<int>* woke,
                   std::vector<qint64>* at) {
    co_await clock.sleep(delay);
    woke->push_back(id);
    at->push_back(clock.now().toMSecsSinceEpoch());
}

Task<void> retryLoop(Clock& clock, int times, int* count) {
    for (int i = 0; i < times; ++i) {
        co_await clock.sleep(5s);
        ++*count;
    }
}

} // namespace

class ClockTest : public QObject {
    Q_OBJECT
private slots:
    void manySleepersWakeInTimeOrder() {
        test::VirtualClock clock;
        const qint64 start = clock.now().toMSecsSinceEpoch();
        std::vector<int> woke;
        std::vector<qint64> at;
        std::vector<Task<void>> tasks;
        const int delays[] = {900, 100, 500, 100, 0, 300, 700, 200};
        for (int i = 0; i < 8; ++i)
            tasks.push_back(sleeper(clock, std::chrono::milliseconds(delays[i]), i, &woke, &at));

        clock.advance(250ms);
        QCOMPARE(woke, (std::vector<int>{4, 1, 3, 7}));
        clock.advance(1s);
        QCOMPARE(woke, (std::vector<int>{4, 1, 3, 7, 5, 2, 6, 0}));
        // Each sleeper saw the wall time of its own deadline.
        const std::vector<qint64> expected = {0, 100, 100, 200, 300, 500, 700, 900};
        for (size_t i = 0; i < at.size(); ++i)
            QCOMPARE(at[i] - start, expected[i]);
        QCOMPARE(clock.now().toMSecsSinceEpoch() - start, qint64(1250));
    }

    void sleepsScheduledDuringAnAdvanceAreHonoured() {
        test::VirtualClock clock;
        int count = 0;
        auto loop = retryLoop(clock, 6, &count);
        clock.advance(29s);
        QCOMPARE(count, 5);
        clock.advance(1s);
        QCOMPARE(count, 6);
        QVERIFY(loop.isDone());
        QCOMPARE(clock.sleepers(), size_t(0));
    }

    void systemClockSleepsForReal() {
        SystemClock clock;
        QElapsedTimer timer;
        timer.start();
        std::vector<int> woke;
        std::vector<qint64> at;
        auto a = sleeper(clock, 60ms, 1, &woke, &at);
        auto b = sleeper(clock, 20ms, 2, &woke, &at);
        test::waitFor(a);
        QVERIFY(timer.elapsed() >= 55);
        QCOMPARE(woke, (std::vector<int>{2, 1}));
        QVERIFY(qAbs(clock.now().toMSecsSinceEpoch() - QDateTime::currentMSecsSinceEpoch()) < 1000);
    }
};

QTEST_GUILESS_MAIN(ClockTest)
#include "ClockTest.moc"
