#include "FlowFixture.h"

#include <QtTest>

#include <functional>

// What a person clicking faster than the screens can redraw must never reach: two
// operations at once, a state in between two nested runs, another person's fast.
using namespace vt;
using namespace std::chrono_literals;
using Flow = FastFlow;

namespace {
const QString kEmail = QStringLiteral("me@example.com");
const QString kVault = QStringLiteral("4b1c0d8e-1111-4000-8000-00000000abcd");

// What a quick server answers to each vault request.
HttpReply answerTo(test::FlowFixture& f, const HttpRequest& request) {
    const QString path = test::pathOf(request);
    if (path.startsWith(QLatin1String("/functions/v1/start-fast")))
        return HttpReply{200, "{\"recovery\":{\"email\":\"k@x.io\",\"password\":\"pw\"}}"};
    if (path.startsWith(QLatin1String("/rest/v1/rpc/create_vault")))
        return HttpReply{200, "{\"id\":\"" + kVault.toUtf8() + "\"}"};
    if (request.method == "PATCH" && path.contains(QLatin1String("select=")))
        return HttpReply{200, "[" + test::lockedRow(kVault, f.clock.now(), 3'600'000) + "]"};
    if (path.startsWith(QLatin1String("/rest/v1/vault_pins")))
        return HttpReply{200, "[{\"pin\":\"1234\"}]"};
    return HttpReply{200, "[]"};
}

void answerEverything(test::FlowFixture& f) {
    f.transport.responder = [&f](const HttpRequest& request) -> std::optional<HttpReply> {
        return answerTo(f, request);
    };
}

// Answers the requests still waiting, oldest first, then every later one at once.
void answerFromNowOn(test::FlowFixture& f) {
    while (f.transport.waiting() > 0) {
        const HttpReply reply =
            answerTo(f, f.transport.sent[f.transport.sent.size() - f.transport.waiting()]);
        f.transport.reply(reply.status, reply.body);
    }
    answerEverything(f);
}

using Action = std::function<bool(Flow&)>;

struct TwiceCase {
    std::function<void(test::FlowFixture&)> prepare;
    Action first;
    Action second;
    std::size_t scripts; // keystrokes of one operation
    std::size_t requests;
};

void atSetPasscode(test::FlowFixture& f) {
    f.flow.setStep(Flow::SetPasscode{});
    f.flow.setStartEmail(kEmail);
    f.flow.setCode(QStringLiteral("1234"));
}

void atFastOver(test::FlowFixture& f) {
    f.flow.setStep(Flow::FastOver{test::sampleFast(), QStringLiteral("1234")});
}

const std::vector<TwiceCase>& twiceCases() {
    static const std::vector<TwiceCase> cases{
        // 0: start, twice
        {[](test::FlowFixture& f) { f.flow.setStep(Flow::GetReady{}); },
         [](Flow& fl) { return fl.beginStart(); }, [](Flow& fl) { return fl.beginStart(); }, 8, 1},
        // 1: passcode run, twice
        {atSetPasscode, [](Flow& fl) { return fl.beginSetPasscode(3); },
         [](Flow& fl) { return fl.beginSetPasscode(3); }, 8, 0},
        // 2: recovery e-mail and password, twice
        {[](test::FlowFixture& f) {
             f.flow.setStep(Flow::KeeperSetup{Flow::KeeperStage::Email});
             f.flow.setKeeper(Flow::Keeper{"k@x.io", "pw"});
         },
         [](Flow& fl) { return fl.beginTypeKeeper(); },
         [](Flow& fl) { return fl.beginTypeKeeper(); }, 6 + 1 + 2 + 1, 0},
        // 3: password, twice
        {[](test::FlowFixture& f) {
             f.flow.setStep(Flow::KeeperSetup{Flow::KeeperStage::Password});
             f.flow.setKeeper(Flow::Keeper{"k@x.io", "pw"});
         },
         [](Flow& fl) { return fl.beginTypeKeeperPassword(2); },
         [](Flow& fl) { return fl.beginTypeKeeperPassword(2); }, 2 + 1, 0},
        // 4: Done, twice: one vault created and locked
        {[](test::FlowFixture& f) {
             atSetPasscode(f);
             f.flow.setStep(Flow::Recovery{});
             f.flow.setPasscodeMayBeOnPhone(true);
         },
         [](Flow& fl) { return fl.beginDone(); }, [](Flow& fl) { return fl.beginDone(); }, 0, 2},
        // 5: "Try again" for the code, twice
        {[](test::FlowFixture& f) {
             f.flow.setStep(Flow::FastOver{test::sampleFast(), {}});
         },
         [](Flow& fl) { return fl.beginShowCode(); }, [](Flow& fl) { return fl.beginShowCode(); },
         0, 1},
        // 6: finish, twice
        {atFastOver, [](Flow& fl) { return fl.beginFinishFast(); },
         [](Flow& fl) { return fl.beginFinishFast(); }, 0, 1},
        // 7: Cancel while the passcode is being typed
        {atSetPasscode, [](Flow& fl) { return fl.beginSetPasscode(0); },
         [](Flow& fl) { return fl.beginCancel(false); }, 8, 0},
        // 8: sign-out's reset while the passcode is being typed
        {atSetPasscode, [](Flow& fl) { return fl.beginSetPasscode(0); },
         [](Flow& fl) { return fl.reset(); }, 8, 0},
        // 9: Done while the passcode is being typed
        {atSetPasscode, [](Flow& fl) { return fl.beginSetPasscode(0); },
         [](Flow& fl) { return fl.beginDone(); }, 8, 0},
        // 10: a typing run while Start counts down
        {[](test::FlowFixture& f) { f.flow.setStep(Flow::GetReady{}); },
         [](Flow& fl) { return fl.beginStart(); }, [](Flow& fl) { return fl.beginSetPasscode(0); },
         8, 1},
    };
    return cases;
}

// A clock whose every pause fails, as a pause cut short would.
class FailingClock final : public Clock {
public:
    explicit FailingClock(QDateTime now) : now_(std::move(now)) {}
    [[nodiscard]] QDateTime now() const override { return now_; }
    Task<void> sleep(std::chrono::milliseconds) override {
        Completer<void> pause;
        pause.fail(std::make_exception_ptr(std::runtime_error("pause cut short")));
        return pause.task();
    }

private:
    QDateTime now_;
};
} // namespace

class FastFlowGuardTest : public QObject {
    Q_OBJECT
private slots:
    void aSecondOperationIsRefused_data() {
        QTest::addColumn<int>("which");
        const char* names[] = {"start twice",
                               "passcode run twice",
                               "recovery account twice",
                               "password twice",
                               "done twice",
                               "show code twice",
                               "finish twice",
                               "cancel while typing",
                               "sign-out while typing",
                               "done while typing",
                               "typing while start counts down"};
        for (int i = 0; i < int(twiceCases().size()); ++i)
            QTest::newRow(names[i]) << i;
    }
    void aSecondOperationIsRefused() {
        QFETCH(int, which);
        const TwiceCase& c = twiceCases()[std::size_t(which)];
        test::FlowFixture f;
        test::signIn(f, kEmail);
        c.prepare(f);

        QVERIFY(c.first(f.flow));
        QVERIFY(f.flow.busy());
        const Flow::Step during = f.flow.step();
        QVERIFY(!c.second(f.flow));
        QCOMPARE(f.flow.step(), during);
        answerFromNowOn(f);
        f.clock.advance(60s);

        QVERIFY(!f.flow.busy());
        QCOMPARE(f.flow.typing(), std::nullopt);
        QCOMPARE(f.mac.scripts.size(), c.scripts);
        QCOMPARE(f.transport.sent.size(), c.requests);
    }

    // Each operation keeps its own guard: called directly, not through its screen entry,
    // while the passcode is being typed, it does nothing at all.
    void operationsRefuseWhileBusy_data() {
        QTest::addColumn<QString>("operation");
        for (const char* name :
             {"start", "done", "passcode run", "recovery e-mail", "recovery password"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void operationsRefuseWhileBusy() {
        QFETCH(QString, operation);
        test::FlowFixture f;
        test::signIn(f, kEmail);
        atSetPasscode(f);
        f.flow.setKeeper(Flow::Keeper{"k@x.io", "pw"});
        QVERIFY(f.flow.beginSetPasscode(0));
        QVERIFY(f.flow.busy());

        auto second = operation == "start"             ? f.flow.start()
                      : operation == "done"            ? f.flow.done()
                      : operation == "passcode run"    ? f.flow.setPasscode(0)
                      : operation == "recovery e-mail" ? f.flow.typeKeeper()
                                                       : f.flow.typeKeeperPassword(0);
        test::settle();
        QVERIFY(second.isDone());
        f.clock.advance(60s);
        QVERIFY(f.transport.sent.empty());
        QCOMPARE(f.mac.scripts.size(), std::size_t(8));
        QCOMPARE(f.flow.step(), Flow::Step(Flow::RecoveryCheck{}));
    }

    // busy must hold from an operation's first step to its last, nested runs included:
    // a turn with busy false and the old step still current is a turn a click can use.
    void busyHoldsUntilTheOperationHasEnded_data() {
        QTest::addColumn<QString>("operation");
        QTest::newRow("start and its passcode run") << "start";
        QTest::newRow("e-mail then password") << "keeper";
        QTest::newRow("passcode run") << "passcode";
    }
    void busyHoldsUntilTheOperationHasEnded() {
        QFETCH(QString, operation);
        test::FlowFixture f;
        test::signIn(f, kEmail);
        answerEverything(f);
        if (operation == "start") {
            f.flow.setStep(Flow::GetReady{});
        } else if (operation == "keeper") {
            f.flow.setStep(Flow::KeeperSetup{Flow::KeeperStage::Email});
            f.flow.setKeeper(Flow::Keeper{"k@x.io", "pw"});
        } else {
            atSetPasscode(f);
        }
        // The step showing whenever busy drops must be the one the operation ends on.
        std::vector<Flow::Step> stepsAtDrop;
        connect(&f.flow, &Flow::busyChanged, &f.flow, [&] {
            if (!f.flow.busy())
                stepsAtDrop.push_back(f.flow.step());
        });
        auto task = operation == "start"    ? f.flow.start()
                    : operation == "keeper" ? f.flow.typeKeeper()
                                            : f.flow.setPasscode(0);
        f.clock.advance(60s);
        QVERIFY(task.isDone());
        QCOMPARE(stepsAtDrop.size(), std::size_t(1));
        QCOMPARE(stepsAtDrop.front(), f.flow.step());
        QVERIFY(f.flow.step() != Flow::Step(Flow::SetPasscode{}));
    }

    // Cancel in the turn after the passcode run, then Cancel on the recovery check: the
    // second must still see a passcode that may be on the phone (and ask first).
    void cancelBetweenTheRunAndItsStepIsRefused() {
        test::FlowFixture f;
        atSetPasscode(f);
        bool clickAccepted = false;
        connect(&f.flow, &Flow::typingChanged, &f.flow, [&] {
            if (!f.flow.typing())
                postToMainThread([&] { clickAccepted = f.flow.beginCancel(false); });
        });
        QVERIFY(f.flow.beginSetPasscode(0));
        f.clock.advance(30s);

        QVERIFY(!clickAccepted);
        QCOMPARE(f.flow.step(), Flow::Step(Flow::RecoveryCheck{}));
        QVERIFY(f.flow.passcodeMayBeOnPhone());
        QVERIFY(f.flow.hasCode());
    }

    void cancelActsOnlyOnSetupSteps_data() {
        QTest::addColumn<int>("step");
        QTest::newRow("loading") << int(Flow::StepKind::Loading);
        QTest::newRow("get ready") << int(Flow::StepKind::GetReady);
        QTest::newRow("fasting") << int(Flow::StepKind::Fasting);
        QTest::newRow("fast over") << int(Flow::StepKind::FastOver);
        QTest::newRow("cancelled: a second Cancel") << int(Flow::StepKind::Canceled);
    }
    void cancelActsOnlyOnSetupSteps() {
        QFETCH(int, step);
        test::FlowFixture f;
        const std::vector<Flow::Step> steps{Flow::Loading{},
                                            Flow::GetReady{},
                                            Flow::SetPasscode{},
                                            Flow::RecoveryCheck{},
                                            Flow::Recovery{},
                                            Flow::KeeperSetup{},
                                            Flow::Fasting{test::sampleFast()},
                                            Flow::FastOver{test::sampleFast(), {}},
                                            Flow::Canceled{QStringLiteral("4821")}};
        f.flow.setStep(steps[std::size_t(step)]);
        f.flow.setCode(QStringLiteral("4821"));
        f.flow.setVaultID(kVault);
        QVERIFY(!f.flow.beginCancel(false));
        QVERIFY(!f.flow.beginCancel(true));
        test::settle();
        QCOMPARE(f.flow.step(), steps[std::size_t(step)]);
        QVERIFY(f.flow.hasCode());
        QVERIFY(f.transport.sent.empty());
    }

    // Signing out while the lookup waits: the answer belongs to the person who left.
    void aLateLookupIsDroppedAfterSignOut_data() {
        QTest::addColumn<bool>("throughReset");
        QTest::newRow("sign-out action") << true;
        QTest::newRow("sign-out forced by the server") << false;
    }
    void aLateLookupIsDroppedAfterSignOut() {
        QFETCH(bool, throughReset);
        test::FlowFixture f;
        test::signIn(f, kEmail);
        QVERIFY(f.flow.beginLoadRunningFast());
        if (throughReset)
            QVERIFY(f.flow.reset());
        f.auth.signOut();
        test::settle();
        const QDateTime lockedAt = f.clock.now().addSecs(-60);
        f.transport.reply(200, "[" + test::lockedRow(kVault, lockedAt, 3'600'000) + "]");
        test::settle();
        QCOMPARE(f.flow.step(), Flow::Step(Flow::Loading{}));
    }

    void aLookupOvertakenByStartIsDropped() {
        test::FlowFixture f;
        test::signIn(f, kEmail);
        f.flow.setStep(Flow::GetReady{});
        QVERIFY(f.flow.beginLoadRunningFast());
        QVERIFY(f.flow.beginStart());
        const QDateTime lockedAt = f.clock.now().addSecs(-60);
        f.transport.reply(200, "[" + test::lockedRow(kVault, lockedAt, 3'600'000) + "]");
        test::settle();
        QCOMPARE(f.flow.step(), Flow::Step(Flow::GetReady{}));
        QCOMPARE(f.flow.typing()->countdown, 3);
    }

    // A lookup that answers after an operation has come and gone belongs to a moment
    // that has passed: the flow stays where that operation left it.
    void aLookupOvertakenByAFinishedOperationIsDropped() {
        test::FlowFixture f;
        test::signIn(f, kEmail);
        f.flow.setStep(Flow::GetReady{});
        // The lookup's answer is held back; Start's is a refusal, at once.
        f.transport.responder = [&](const HttpRequest& request) -> std::optional<HttpReply> {
            if (test::pathOf(request).startsWith(QLatin1String("/functions/v1/start-fast")))
                return HttpReply{500, "{\"message\":\"down\"}"};
            return std::nullopt;
        };
        QVERIFY(f.flow.beginLoadRunningFast());
        test::settle();
        QCOMPARE(f.transport.waiting(), std::size_t(1));
        QVERIFY(f.flow.beginStart());
        f.clock.advance(5s);
        QVERIFY(!f.flow.busy());
        const QString refusal = f.flow.status();
        QVERIFY(refusal.startsWith(QLatin1String("Couldn't start.")));

        const QDateTime lockedAt = f.clock.now().addSecs(-60);
        f.transport.reply(200, "[" + test::lockedRow(kVault, lockedAt, 3'600'000) + "]");
        test::settle();
        QCOMPARE(f.flow.step(), Flow::Step(Flow::GetReady{}));
        QCOMPARE(f.flow.status(), refusal);
    }

    // Another person signed in while the lookup waited, without a signed-out moment in
    // between: the answer is the first person's and is never shown to the second.
    void aLookupForAnotherAccountIsDropped() {
        test::FlowFixture f;
        test::signIn(f, kEmail);
        auto verify =
            f.auth.verify(QStringLiteral("other@example.com"), QStringLiteral("12345678"));
        test::settle();
        QVERIFY(f.flow.beginLoadRunningFast());
        test::settle();
        QCOMPARE(f.transport.waiting(), std::size_t(2));
        f.transport.reply(200, "{\"access_token\":\"tok2\",\"refresh_token\":\"r2\","
                               "\"expires_in\":3600,\"user\":{\"email\":\"other@example.com\"}}");
        test::settle();
        QCOMPARE(f.auth.email(), QStringLiteral("other@example.com"));
        const QDateTime lockedAt = f.clock.now().addSecs(-60);
        f.transport.reply(200, "[" + test::lockedRow(kVault, lockedAt, 3'600'000) + "]");
        test::settle();
        QCOMPARE(f.flow.step(), Flow::Step(Flow::Loading{}));
    }

    // A pause that fails counts as finished: nothing can stay busy or typing.
    void failingPausesEndEveryOperation_data() {
        QTest::addColumn<QString>("operation");
        QTest::newRow("start") << "start";
        QTest::newRow("reveal the code") << "reveal";
    }
    void failingPausesEndEveryOperation() {
        QFETCH(QString, operation);
        test::ScriptedTransport transport;
        const Supabase supabase{transport, QStringLiteral("https://backend.test"),
                                QStringLiteral("anon-key")};
        MemoryStore store;
        test::VirtualClock signInClock(test::utc("2026-03-01T10:07:30"));
        FailingClock clock(test::utc("2026-03-01T10:07:30"));
        Auth auth(supabase, store, signInClock);
        test::FakeMac mac;
        Flow flow(auth, supabase, clock, Typer(mac, clock), false);
        test::settle();
        auto verify = auth.verify(kEmail, QStringLiteral("12345678"));
        transport.reply(200, "{\"access_token\":\"t\",\"refresh_token\":\"r\",\"expires_in\":3600,"
                             "\"user\":{\"email\":\"me@example.com\"}}");
        test::settle();
        transport.sent.clear();
        transport.responder = [](const HttpRequest& request) -> std::optional<HttpReply> {
            if (test::pathOf(request).startsWith(QLatin1String("/functions")))
                return HttpReply{200, "{}"};
            return HttpReply{200, "[]"};
        };

        if (operation == "start") {
            flow.setStep(Flow::GetReady{});
            auto task = flow.start();
            test::settle();
            QVERIFY(task.isDone());
            QCOMPARE(flow.step(), Flow::Step(Flow::SetPasscode{}));
            // The driver's own pause after the first digit failed: a stop, with no hint.
            QCOMPARE(flow.status(), QStringLiteral("Stopped."));
        } else {
            flow.setStep(Flow::Fasting{test::sampleFast()});
            auto task = flow.fastEnded();
            test::settle();
            QVERIFY(task.isDone());
            QCOMPARE(transport.sent.size(), std::size_t(6));
        }
        QVERIFY(!flow.busy());
        QCOMPARE(flow.typing(), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(FastFlowGuardTest)
#include "FastFlowGuardTest.moc"
