/*
 * Runs FastFlow's typing runs (setPasscode, typeKeeper, typeKeeperPassword) against the fixture's
 * fake Mac and fake clock. It checks the scripts each run sends, the typing records published for
 * the overlay, and the step, status and flags each run leaves behind. A test starts a run and then
 * advances the clock so its countdown and pauses pass, and isDone() on the returned handle tells
 * whether the run has ended. Failures come from replacing the fake's onScript hook or clearing its
 * running and frontmost state.
 */
#include "FlowFixture.h"

#include <QtTest>

using namespace vt;
using namespace std::chrono_literals;
using Flow = FastFlow;

namespace {

// What the overlay saw: every typing record published, with the virtual time.
struct TypingLog {
    // at is the fake clock's elapsed time when typingChanged fired, and typing is the record at
    // that moment, which is nullopt once cleared.
    struct Entry {
        std::chrono::milliseconds at;
        std::optional<Flow::Typing> typing;
    };
    std::vector<Entry> entries;

    // Records every typingChanged emission, using the flow as the connection's context object.
    void watch(test::FlowFixture& f) {
        QObject::connect(&f.flow, &Flow::typingChanged, &f.flow, [this, &f] {
            entries.push_back({f.clock.elapsed(), f.flow.typing()});
        });
    }
    // Returns the progress values in order, dropping cleared records and consecutive repeats, so a
    // record republished for a countdown or an entry change adds no value.
    [[nodiscard]] QList<double> progress() const {
        QList<double> values;
        for (const auto& e : entries)
            if (e.typing && (values.isEmpty() || values.back() != e.typing->progress))
                values.append(e.typing->progress);
        return values;
    }
};

// Keeps the text of each script after its first " to ", which is the keystroke or key code command
// the tests compare. If a script has no " to ", indexOf gives -1 and mid(3) drops only the first
// three characters.
QStringList keystrokes(const test::FakeMac& mac) {
    QStringList typed;
    for (const QString& source : mac.scripts)
        typed.append(source.mid(source.indexOf(QLatin1String(" to ")) + 4));
    return typed;
}

} // namespace

class FastFlowTypingTest : public QObject {
    Q_OBJECT
private slots:
    // With a countdown of 0, the four-digit code is typed twice, giving eight keystrokes. On
    // success the step becomes RecoveryCheck, the typing record is cleared and busy is false.
    void passcodeRunTypesTheCodeTwice() {
        test::FlowFixture f;
        TypingLog log;
        log.watch(f);
        f.flow.setCode(QStringLiteral("0427"));
        f.flow.setStep(Flow::SetPasscode{});
        auto run = f.flow.setPasscode(0);
        f.clock.advance(1s);
        // No countdown: the mirroring window comes forward at once.
        QCOMPARE(f.mac.log.front(), QStringLiteral("running com.apple.ScreenContinuity"));
        QVERIFY(f.flow.passcodeMayBeOnPhone());
        f.clock.advance(10s);
        QVERIFY(run.isDone());

        QCOMPARE(keystrokes(f.mac),
                 (QStringList{"keystroke \"0\"", "keystroke \"4\"", "keystroke \"2\"",
                              "keystroke \"7\"", "keystroke \"0\"", "keystroke \"4\"",
                              "keystroke \"2\"", "keystroke \"7\""}));
        // Eight keystrokes move progress up in steps of 1/8 = 0.125, from 0 to 1.
        QCOMPARE(log.progress(),
                 (QList<double>{0, 0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875, 1}));
        QCOMPARE(f.flow.step(), Flow::Step(Flow::RecoveryCheck{}));
        QCOMPARE(f.flow.typing(), std::nullopt);
        QVERIFY(!f.flow.busy());
        QVERIFY(f.flow.status().isEmpty());
    }

    // Measures the gap between the record showing four digits typed in entry 0 and the first
    // record for entry 1, which is 350 ms on the fake clock.
    void secondEntryShowsAFractionAfterTheFourthDigit() {
        test::FlowFixture f;
        TypingLog log;
        log.watch(f);
        f.flow.setCode(QStringLiteral("1234"));
        auto run = f.flow.setPasscode(0);
        f.clock.advance(10s);

        std::optional<std::chrono::milliseconds> fourthDigit;
        std::optional<std::chrono::milliseconds> advanced;
        for (const auto& e : log.entries) {
            if (!e.typing)
                continue;
            if (!fourthDigit && e.typing->entry == 0 && e.typing->typedInEntry == 4)
                fourthDigit = e.at;
            if (fourthDigit && !advanced && e.typing->entry == 1 && e.typing->typedInEntry == 0)
                advanced = e.at;
        }
        QVERIFY(fourthDigit && advanced);
        QCOMPARE(*advanced - *fourthDigit, 350ms);
    }

    // A countdown of 3 ticks once per second, so after 1.5 s it reads 2. The stop request takes
    // effect at the next tick, at 2 s, which is why 499 ms later the run is not done and 1 ms
    // after that it is. Nothing was typed and the step stays SetPasscode.
    void stopDuringTheCountdown() {
        test::FlowFixture f;
        f.flow.setCode(QStringLiteral("1234"));
        f.flow.setStep(Flow::SetPasscode{});
        auto run = f.flow.setPasscode(3);
        QCOMPARE(f.flow.typing()->countdown, 3);
        f.clock.advance(1500ms);
        QCOMPARE(f.flow.typing()->countdown, 2);
        f.flow.setStopRequested(true);
        f.clock.advance(499ms);
        QVERIFY(!run.isDone());
        f.clock.advance(1ms);
        QVERIFY(run.isDone());
        QCOMPARE(f.flow.status(), QStringLiteral("Stopped. Nothing was typed."));
        QVERIFY(f.mac.log.empty());
        QVERIFY(!f.flow.passcodeMayBeOnPhone());
        QCOMPARE(f.flow.step(), Flow::Step(Flow::SetPasscode{}));
        QVERIFY(!f.flow.busy());
    }

    // Each row pairs a run with a kind of trouble and the exact status expected. The hint wording
    // depends on the field being typed.
    void failuresWordedWithTheirHints_data() {
        QTest::addColumn<QString>("run");
        QTest::addColumn<QString>("trouble");
        QTest::addColumn<QString>("status");
        QTest::newRow("passcode, mirroring closed") << "passcode"
                                                    << "closed"
                                                    << "iPhone Mirroring isn't open.";
        QTest::newRow("e-mail, System Events error")
            << "email"
            << "script"
            << "System Events couldn't type: Not allowed (1002) On your iPhone, clear the email "
               "field, then click the button again.";
        QTest::newRow("e-mail, a pause cut short")
            << "email"
            << "pause"
            << "Stopped. On your iPhone, clear the email field, then click the button again.";
        QTest::newRow("password, focus lost")
            << "password"
            << "focus"
            << "Stopped: iPhone Mirroring wasn't the front window. On your iPhone, clear the "
               "password field, then click Type the password.";
    }
    void failuresWordedWithTheirHints() {
        QFETCH(QString, run);
        QFETCH(QString, trouble);
        test::FlowFixture f;
        // For "closed", no app is running and none is in front. For "script", every script returns
        // a ScriptError, which the status shows as "message (number)". For "focus", the frontmost
        // app changes after the third script.
        if (trouble == "closed") {
            f.mac.running.clear();
            f.mac.frontmost.reset();
        } else if (trouble == "script") {
            f.mac.onScript = [](const QString&) {
                return std::optional<ScriptError>(ScriptError{QStringLiteral("Not allowed"), 1002});
            };
        } else if (trouble == "pause") {
            // Any other error: here the script itself throws, as a cut-short pause would.
            f.mac.onScript = [&f](const QString&) -> std::optional<ScriptError> {
                if (f.mac.scripts.size() == 3)
                    throw std::runtime_error("cut short");
                return std::nullopt;
            };
        } else {
            f.mac.onScript = [&f](const QString&) {
                if (f.mac.scripts.size() == 3)
                    f.mac.frontmost = QStringLiteral("com.apple.finder");
                return std::optional<ScriptError>();
            };
        }
        f.flow.setCode(QStringLiteral("1234"));
        f.flow.setKeeper(Flow::Keeper{"keeper@example.com", "pa\"ss"});
        // The KeeperSetup stage is set first, and the passcode row then replaces it with
        // SetPasscode.
        f.flow.setStep(run == "email" ? Flow::Step(Flow::KeeperSetup{Flow::KeeperStage::Email})
                                      : Flow::Step(Flow::KeeperSetup{Flow::KeeperStage::Password}));
        if (run == "passcode")
            f.flow.setStep(Flow::SetPasscode{});
        auto task = run == "passcode" ? f.flow.setPasscode(0)
                    : run == "email"  ? f.flow.typeKeeper()
                                      : f.flow.typeKeeperPassword(0);
        // Sixty seconds is enough for any run here to finish or fail.
        f.clock.advance(60s);
        QVERIFY(task.isDone());
        QTEST(f.flow.status(), "status");
        QVERIFY(!f.flow.busy());
        QCOMPARE(f.flow.typing(), std::nullopt);
        // A failed run leaves the keeper in place.
        QVERIFY(f.flow.keeper().has_value());
        if (trouble == "focus")
            QCOMPARE(f.mac.scripts.size(), size_t(3));
    }

    // typeKeeper counts down from 2 and types the email followed by Return (key code 36). It then
    // types the password followed by Return, moves the step to Added and clears the keeper.
    void keeperRunsEmailThenPassword() {
        test::FlowFixture f;
        f.flow.setKeeper(Flow::Keeper{"r1@example.com", "pw"});
        f.flow.setStep(Flow::KeeperSetup{Flow::KeeperStage::Email});
        auto task = f.flow.typeKeeper();
        QCOMPARE(f.flow.typing()->countdown, 2);
        QCOMPARE(f.flow.typing()->label, QStringLiteral("Typing the recovery email"));
        f.clock.advance(2s);
        // 14 characters + Return, each followed by its pauses.
        f.clock.advance(20s);
        QVERIFY(task.isDone());
        QStringList typed = keystrokes(f.mac);
        QCOMPARE(typed.mid(0, 15).join(QLatin1Char('|')),
                 QStringLiteral("keystroke \"r\"|keystroke \"1\"|keystroke \"@\"|keystroke \"e\"|"
                                "keystroke \"x\"|keystroke \"a\"|keystroke \"m\"|keystroke \"p\"|"
                                "keystroke \"l\"|keystroke \"e\"|keystroke \".\"|keystroke \"c\"|"
                                "keystroke \"o\"|keystroke \"m\"|key code 36"));
        QCOMPARE(typed.mid(15), (QStringList{"keystroke \"p\"", "keystroke \"w\"", "key code 36"}));
        QCOMPARE(f.flow.step(), Flow::Step(Flow::KeeperSetup{Flow::KeeperStage::Added}));
        QCOMPARE(f.flow.keeper(), std::nullopt);
        QCOMPARE(f.flow.countdownBeforePassword(), 2);
        QVERIFY(!f.flow.busy());
    }

    // The password part of typeKeeper publishes every record with countdown 0. More than two such
    // records show that it actually ran.
    void passwordStartsWithoutCountdownAfterTheEmail() {
        test::FlowFixture f;
        TypingLog log;
        log.watch(f);
        f.flow.setKeeper(Flow::Keeper{"a@b.co", "x"});
        f.flow.setStep(Flow::KeeperSetup{Flow::KeeperStage::Email});
        auto task = f.flow.typeKeeper();
        f.clock.advance(30s);
        // The password run's record never counts down.
        int passwordRecords = 0;
        for (const auto& e : log.entries) {
            if (e.typing && e.typing->label == QStringLiteral("Typing the password")) {
                ++passwordRecords;
                QCOMPARE(e.typing->countdown, 0);
            }
        }
        QVERIFY(passwordRecords > 2);
        QCOMPARE(f.flow.step(), Flow::Step(Flow::KeeperSetup{Flow::KeeperStage::Added}));
    }

    // With no keeper and no code set, both runs end at once without typing anything or setting
    // busy.
    void nothingToTypeDoesNothing() {
        test::FlowFixture f;
        f.flow.setStep(Flow::KeeperSetup{Flow::KeeperStage::Added});
        auto keeper = f.flow.typeKeeper();
        auto passcode = f.flow.setPasscode(3);
        QVERIFY(keeper.isDone() && passcode.isDone());
        QVERIFY(!f.flow.busy());
        QVERIFY(f.mac.log.empty());
    }
};

QTEST_GUILESS_MAIN(FastFlowTypingTest)
#include "FastFlowTypingTest.moc"
