#include "core/Task.h"
#include "core/Spawn.h"
#include "support/EventLoop.h"

#include <QtTest>

#include <stdexcept>
#include <string>
#include <vector>

using namespace vt;

namespace {

struct Boom : std::runtime_error {
    using std::runtime_error::runtime_error;
};

Task<int> valueWhenResolved(Completer<int> source, std::vector<std::string>* log) {
    log->push_back("before");
    const int value = co_await source.task();
    log->push_back("after " + std::to_string(value));
    co_return value * 2;
}

Task<int> failing(Completer<void> gate) {
    co_await gate.task();
    throw Boom("boom");
}

Task<std::string> catching(Task<int> inner) {
    try {
        co_await inner;
        co_return "no error";
    } catch (const Boom& e) {
        co_return std::string("caught ") + e.what();
    }
}

Task<void> appendAfter(Task<int> shared, std::string name, std::vector<std::string>* log) {
    const int value = co_await shared;
    log->push_back(name + "=" + std::to_string(value));
}

} // namespace

class TaskTest : public QObject {
    Q_OBJECT
private slots:
    void startsAtOnceAndResumesThroughTheEventLoop() {
        std::vector<std::string> log;
        Completer<int> source;
        auto task = valueWhenResolved(source, &log);
        QCOMPARE(log, std::vector<std::string>{"before"});

        source.resolve(21);
        // Resolving never resumes inline: the awaiter runs on the next loop turn.
        QCOMPARE(log.size(), size_t(1));
        QVERIFY(!task.isDone());
        test::settle();
        QCOMPARE(log, (std::vector<std::string>{"before", "after 21"}));
        QCOMPARE(task.result(), 42);
    }

    void exceptionTravelsThroughCoAwait() {
        Completer<void> gate;
        auto outer = catching(failing(gate));
        gate.resolve();
        test::settle();
        QCOMPARE(outer.result(), std::string("caught boom"));
    }

    void startedNowAwaitedLater() {
        Completer<int> source;
        std::vector<std::string> log;
        auto early = valueWhenResolved(source, &log);
        source.resolve(5);
        test::settle();
        QVERIFY(early.isDone());
        // Awaiting a finished task does not suspend.
        auto late = appendAfter(early, "late", &log);
        QVERIFY(late.isDone());
        QCOMPARE(log.back(), std::string("late=10"));
    }

    void sharedTaskWakesAllAwaitersInOrder() {
        Completer<int> source;
        std::vector<std::string> log;
        auto shared = source.task();
        auto a = appendAfter(shared, "a", &log);
        auto b = appendAfter(shared, "b", &log);
        auto c = appendAfter(shared, "c", &log);
        source.resolve(7);
        source.resolve(8); // only the first outcome counts
        test::settle();
        QCOMPARE(log, (std::vector<std::string>{"a=7", "b=7", "c=7"}));
    }

    void detachedFailureIsReported() {
        Completer<void> gate;
        spawn(failing(gate), "test work");
        QTest::ignoreMessage(QtWarningMsg, "test work failed: boom");
        gate.resolve();
        test::settle();
    }

    void unawaitedFailureIsReportedWhenDropped() {
        QTest::ignoreMessage(QtCriticalMsg, "A task failed and nobody awaited it: boom");
        {
            Completer<void> gate;
            auto dropped = failing(gate);
            gate.resolve();
            test::settle();
        }
    }

    // An observed failure stays quiet. The report is a critical message, which
    // QTest::failOnWarning does not see on Qt 6.4, so the messages are counted here.
    void awaitedFailureIsNotReportedTwice_data() {
        QTest::addColumn<bool>("awaited");
        QTest::newRow("awaited: quiet") << true;
        QTest::newRow("dropped: reported once") << false;
    }
    void awaitedFailureIsNotReportedTwice() {
        QFETCH(bool, awaited);
        static int criticals = 0;
        criticals = 0;
        const auto previous =
            qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString&) {
                if (type == QtCriticalMsg)
                    ++criticals;
            });
        {
            Completer<void> gate;
            if (awaited) {
                auto outer = catching(failing(gate));
                gate.resolve();
                test::settle();
                QVERIFY(outer.isDone());
            } else {
                auto dropped = failing(gate);
                gate.resolve();
                test::settle();
            }
        }
        qInstallMessageHandler(previous);
        QCOMPARE(criticals, awaited ? 0 : 1);
    }
};

QTEST_GUILESS_MAIN(TaskTest)
#include "TaskTest.moc"
