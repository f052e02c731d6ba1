#include "automation/Typer.h"
#include "support/EventLoop.h"
#include "support/VirtualClock.h"
#include "support/mac/FakeMac.h"

#include <QtTest>

#include <algorithm>

using namespace vt;
using namespace std::chrono_literals;
using Kind = Typer::Failure::Kind;

namespace {

const QString kMirroring = QStringLiteral("com.apple.ScreenContinuity");
const QString kFinder = QStringLiteral("com.apple.finder");

struct Rig {
    test::VirtualClock clock;
    test::FakeMac mac;
    Typer typer{mac, clock};
    std::vector<qint64> scriptTimes; // ms on the clock at which each script ran
    int characters = 0;

    Rig() {
        mac.onScript = [this](const QString&) -> std::optional<ScriptError> {
            scriptTimes.push_back(clock.elapsed().count());
            return std::nullopt;
        };
    }
    Task<void> type(QString text) {
        return typer.type(std::move(text), [this] { ++characters; });
    }
};

// Whether `task` is still running just before `at` on the clock and done at `at`.
bool endsAt(test::VirtualClock& clock, const Task<void>& task, std::chrono::milliseconds at) {
    test::settle();
    if (at > clock.elapsed()) {
        clock.advance(at - clock.elapsed() - 1ms);
        if (task.isDone())
            return false;
        clock.advance(1ms);
    }
    return task.isDone();
}

QStringList sources(const QStringList& commands) {
    QStringList result;
    for (const auto& command : commands)
        result << QStringLiteral("tell application \"System Events\" to ") + command;
    return result;
}

QStringList toList(const std::vector<QString>& values) {
    return {values.begin(), values.end()};
}

enum class Trouble { FocusMoves, MirroringQuits, ScriptFails };

} // namespace

class TyperTest : public QObject {
    Q_OBJECT
private slots:
    void typesOneEscapedScriptPerCharacter_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("commands");
        QTest::newRow("digit") << "7" << QStringList{"keystroke \"7\""};
        QTest::newRow("passcode") << "1234"
                                  << QStringList{"keystroke \"1\"", "keystroke \"2\"",
                                                 "keystroke \"3\"", "keystroke \"4\""};
        QTest::newRow("double quote")
            << "a\"b" << QStringList{"keystroke \"a\"", "keystroke \"\\\"\"", "keystroke \"b\""};
        QTest::newRow("backslash") << "\\" << QStringList{"keystroke \"\\\\\""};
        QTest::newRow("backslash then quote")
            << "\\\"" << QStringList{"keystroke \"\\\\\"", "keystroke \"\\\"\""};
        QTest::newRow("combining accent is one character")
            << QString::fromUtf8("e\u0301!")
            << QStringList{QString::fromUtf8("keystroke \"e\u0301\""), "keystroke \"!\""};
        QTest::newRow("family emoji is one character")
            << QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467")
            << QStringList{
                   QString::fromUtf8("keystroke \"\U0001F468\u200D\U0001F469\u200D\U0001F467\"")};
        QTest::newRow("empty text") << "" << QStringList{};
    }
    void typesOneEscapedScriptPerCharacter() {
        QFETCH(QString, text);
        QFETCH(QStringList, commands);
        Rig rig;
        auto typing = rig.type(text);

        const auto count = commands.size();
        QVERIFY(endsAt(rig.clock, typing, 200ms * count + 1500ms));
        typing.result();
        QCOMPARE(toList(rig.mac.scripts), sources(commands));
        QCOMPARE(qsizetype(rig.characters), count);
        // A script for each character, 0.2 s apart.
        for (qsizetype i = 0; i < count; ++i)
            QCOMPARE(rig.scriptTimes[i], 200 * i);
        if (count == 0)
            QVERIFY(rig.mac.log.empty()); // not even a check
    }

    void checksRunningAndFrontBeforeEveryScript() {
        Rig rig;
        auto typing = rig.type(QStringLiteral("12"));
        rig.clock.advance(10s);
        QVERIFY(typing.isDone());
        const QString running = QStringLiteral("running ") + kMirroring;
        QCOMPARE(toList(rig.mac.log),
                 (QStringList{running, "frontmost", "script " + sources({"keystroke \"1\""})[0],
                              running, "frontmost", "script " + sources({"keystroke \"2\""})[0]}));
    }

    void typeStopsAtTheFailingCharacter_data() {
        QTest::addColumn<Trouble>("trouble");
        QTest::addColumn<int>("afterScripts"); // scripts that ran before the trouble
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("typed");
        QTest::newRow("focus lost after three characters")
            << Trouble::FocusMoves << 3 << Kind::FocusLost << 3;
        QTest::newRow("another window in front from the start")
            << Trouble::FocusMoves << 0 << Kind::FocusLost << 0;
        QTest::newRow("mirroring not running")
            << Trouble::MirroringQuits << 0 << Kind::MirroringNotOpen << 0;
        QTest::newRow("mirroring quits after two")
            << Trouble::MirroringQuits << 2 << Kind::MirroringNotOpen << 2;
        QTest::newRow("System Events fails on the second")
            << Trouble::ScriptFails << 1 << Kind::SystemEvents << 1;
    }
    void typeStopsAtTheFailingCharacter() {
        QFETCH(Trouble, trouble);
        QFETCH(int, afterScripts);
        QFETCH(Kind, kind);
        QFETCH(int, typed);
        Rig rig;
        auto makeTrouble = [&rig, trouble] {
            if (trouble == Trouble::FocusMoves)
                rig.mac.frontmost = kFinder;
            if (trouble == Trouble::MirroringQuits)
                rig.mac.running.clear();
        };
        if (afterScripts == 0)
            makeTrouble();
        rig.mac.onScript = [&](const QString&) -> std::optional<ScriptError> {
            const auto ran = rig.mac.scripts.size();
            if (trouble == Trouble::ScriptFails && int(ran) == afterScripts + 1)
                return ScriptError{QStringLiteral("Nope."), 1};
            if (int(ran) == afterScripts)
                makeTrouble();
            return std::nullopt;
        };
        auto typing = rig.type(QStringLiteral("1234"));

        // It fails when the failing character is due, without a pause after it.
        QVERIFY(endsAt(rig.clock, typing, 200ms * afterScripts));
        const auto failure = test::failureOf<Typer::Failure>(typing);
        QVERIFY(failure);
        QCOMPARE(failure->kind(), kind);
        QCOMPARE(rig.characters, typed);
        QCOMPARE(int(rig.mac.scripts.size()),
                 trouble == Trouble::ScriptFails ? afterScripts + 1 : afterScripts);
        QCOMPARE(rig.clock.sleepers(), size_t(0));
    }

    void systemEventsErrorText_data() {
        QTest::addColumn<std::optional<QString>>("message");
        QTest::addColumn<std::optional<int>>("number");
        QTest::addColumn<QString>("text");
        QTest::newRow("both") << std::optional<QString>("Not allowed.") << std::optional(1002)
                              << "Not allowed. (1002)";
        QTest::newRow("number only")
            << std::optional<QString>() << std::optional(-1743) << "unknown error (-1743)";
        QTest::newRow("message only")
            << std::optional<QString>("Broken.") << std::optional<int>() << "Broken. (0)";
        QTest::newRow("neither") << std::optional<QString>() << std::optional<int>()
                                 << "unknown error (0)";
    }
    void systemEventsErrorText() {
        QFETCH(std::optional<QString>, message);
        QFETCH(std::optional<int>, number);
        QFETCH(QString, text);
        Rig rig;
        rig.mac.onScript = [&](const QString&) { return ScriptError{message, number}; };
        auto typing = rig.type(QStringLiteral("5"));
        test::settle();
        const auto failure = test::failureOf<Typer::Failure>(typing);
        QVERIFY(failure);
        QCOMPARE(failure->kind(), Kind::SystemEvents);
        QCOMPARE(failure->text(), text);
        // What a log line would show is the case, never System Events' words.
        QCOMPARE(QByteArray(failure->what()), QByteArray("systemEvents"));
    }

    void scriptThatCannotBeMadeStopsTyping() {
        Rig rig;
        rig.mac.onScript = [&rig](const QString&) -> std::optional<ScriptError> {
            rig.mac.scriptsCanBeMade = false; // from the second character on
            return std::nullopt;
        };
        auto typing = rig.type(QStringLiteral("12"));
        QVERIFY(endsAt(rig.clock, typing, 200ms));
        const auto failure = test::failureOf<Typer::Failure>(typing);
        QVERIFY(failure);
        QCOMPARE(failure->kind(), Kind::SystemEvents);
        QCOMPARE(failure->text(), QStringLiteral("unknown error (0)"));
        QCOMPARE(rig.characters, 1); // the one that was sent
    }

    void bringMirroringForwardPollsThirtyTimes_data() {
        QTest::addColumn<int>("frontFrom");  // first frontmost read that finds it (0: never)
        QTest::addColumn<int>("frontUntil"); // last one that does (0: all later ones)
        QTest::addColumn<int>("endsAtMs");
        QTest::addColumn<bool>("fails");
        QTest::newRow("already in front: no pause") << 1 << 0 << 0 << false;
        QTest::newRow("in front from the fourth poll") << 4 << 0 << 300 << false;
        QTest::newRow("in front only at the last check") << 31 << 0 << 3000 << false;
        QTest::newRow("never in front") << 0 << 0 << 3000 << true;
        QTest::newRow("in front, then lost") << 1 << 10 << 2000 << true;
    }
    void bringMirroringForwardPollsThirtyTimes() {
        QFETCH(int, frontFrom);
        QFETCH(int, frontUntil);
        QFETCH(int, endsAtMs);
        QFETCH(bool, fails);
        Rig rig;
        int reads = 0;
        rig.mac.onFrontmostRead = [&] {
            ++reads;
            const bool front =
                frontFrom > 0 && reads >= frontFrom && (frontUntil == 0 || reads <= frontUntil);
            rig.mac.frontmost = front ? std::optional(kMirroring) : std::nullopt;
        };
        auto forward = rig.typer.bringMirroringForward();

        QVERIFY(endsAt(rig.clock, forward, std::chrono::milliseconds(endsAtMs)));
        QCOMPARE(reads, 31); // 30 polls and the final check
        QCOMPARE(std::count(rig.mac.log.begin(), rig.mac.log.end(), "activate " + kMirroring), 1);
        const auto failure = test::failureOf<Typer::Failure>(forward);
        QCOMPARE(failure.has_value(), fails);
        if (fails)
            QCOMPARE(failure->kind(), Kind::FocusLost);
    }

    void bringMirroringForwardNeverLaunchesIt() {
        Rig rig;
        rig.mac.running.clear();
        auto forward = rig.typer.bringMirroringForward();
        test::settle();
        const auto failure = test::failureOf<Typer::Failure>(forward);
        QVERIFY(failure);
        QCOMPARE(failure->kind(), Kind::MirroringNotOpen);
        QCOMPARE(toList(rig.mac.log), QStringList{"running " + kMirroring});
    }

    void pressReturnSendsKeyCode36ThenPauses() {
        Rig rig;
        auto pressing = rig.typer.pressReturn();
        QVERIFY(endsAt(rig.clock, pressing, 1500ms));
        pressing.result();
        QCOMPARE(toList(rig.mac.scripts), sources({"key code 36"}));
    }

    void pressReturnThatFailsDoesNotPause_data() {
        QTest::addColumn<Trouble>("trouble");
        QTest::addColumn<Kind>("kind");
        QTest::newRow("script fails") << Trouble::ScriptFails << Kind::SystemEvents;
        QTest::newRow("focus elsewhere") << Trouble::FocusMoves << Kind::FocusLost;
    }
    void pressReturnThatFailsDoesNotPause() {
        QFETCH(Trouble, trouble);
        QFETCH(Kind, kind);
        Rig rig;
        if (trouble == Trouble::FocusMoves)
            rig.mac.frontmost = kFinder;
        rig.mac.onScript = [](const QString&) { return ScriptError{{}, 1002}; };
        auto pressing = rig.typer.pressReturn();
        test::settle();
        const auto failure = test::failureOf<Typer::Failure>(pressing);
        QVERIFY(failure);
        QCOMPARE(failure->kind(), kind);
        QCOMPARE(rig.clock.sleepers(), size_t(0));
    }
};

QTEST_GUILESS_MAIN(TyperTest)
#include "TyperTest.moc"
