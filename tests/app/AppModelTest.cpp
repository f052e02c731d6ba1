#include "model/AppModel.h"
#include "account/Auth.h"
#include "account/MemoryStore.h"
#include "account/Session.h"
#include "app/FirstFrame.h"
#include "app/UnixSignals.h"
#include "automation/Permissions.h"
#include "fast/FastFlow.h"
#include "support/EventLoop.h"
#include "support/ScriptedTransport.h"
#include "support/VirtualClock.h"
#include "support/mac/FakeMac.h"
#include "updates/FeedUpdateFramework.h"
#include "updates/Updater.h"

#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

#include <csignal>

using namespace vt;
using namespace std::chrono_literals;
using Screen = Route::Screen;

namespace {

// Logs when the update framework is started, into the Mac's call log, so the order of
// creation shows in one place.
class LoggingFramework final : public UpdateFramework {
public:
    LoggingFramework(test::FakeMac& mac, HttpTransport& transport)
        : mac_(mac), feed_(transport, QString(), "1.0") {}
    std::unique_ptr<UpdateController> startController(UpdateCheckDelegate& delegate) override {
        mac_.log.push_back(QStringLiteral("updater started"));
        return feed_.startController(delegate);
    }

private:
    test::FakeMac& mac_;
    FeedUpdateFramework feed_;
};

struct Rig {
    test::VirtualClock clock;
    test::ScriptedTransport transport;
    Supabase supabase{transport, "https://backend.test", "anon"};
    MemoryStore store;
    test::FakeMac mac;
    LoggingFramework framework{mac, transport};
    std::unique_ptr<AppModel> model;

    explicit Rig(bool configComplete = true, std::optional<Task<void>> storeReadAfter = {},
                 bool storedSession = false) {
        mac.accessibilityTrusted = true;
        mac.setAutomationStatus(0);
        if (storedSession)
            store.save(Session{"access-1", "refresh-1", clock.now().addSecs(3600), "me@example.com"}
                           .toStoredForm(),
                       Auth::kAccount);
        model = std::make_unique<AppModel>(AppModel::Environment{
            mac, clock, supabase, store, framework, configComplete, false, true, storeReadAfter});
    }
    ~Rig() {
        // Automation readings run on threads of their own and read the fake Mac: nothing
        // goes before they are in.
        if (!QTest::qWaitFor([this] { return !model->permissions()->automationQueryUnderWay(); }))
            qWarning("an Automation reading never came back");
    }
    void signIn() {
        auto verify = model->auth()->verify("me@example.com", "12345678");
        transport.reply(200, "{\"access_token\":\"t\",\"refresh_token\":\"r\",\"expires_in\":3600,"
                             "\"user\":{\"email\":\"me@example.com\"}}");
        test::settle();
    }
};

} // namespace

class AppModelTest : public QObject {
    Q_OBJECT
private slots:
    void createsPermissionsBeforeTheUpdater() {
        Rig rig;
        const auto started = std::find(rig.mac.log.begin(), rig.mac.log.end(), "updater started");
        QVERIFY(started != rig.mac.log.end());
        QVERIFY(started != rig.mac.log.begin()); // the permission monitor asked the Mac first
        QCOMPARE(rig.model->flow()->stepKind(), FastFlow::StepKind::Loading);
        QCOMPARE(&rig.model->flow()->auth(), rig.model->auth());
    }

    void routesAsTheObjectsChange() {
        Rig rig;
        QCOMPARE(rig.model->screen(), Screen::Spinner);
        test::settle();
        QCOMPARE(rig.model->screen(), Screen::SignIn);
        rig.signIn();
        rig.clock.advance(2s);
        QTRY_COMPARE(rig.model->screen(), Screen::FastFlow);

        // Losing a permission brings the permissions screen back.
        rig.mac.accessibilityTrusted = false;
        rig.clock.advance(1s);
        QCOMPARE(rig.model->screen(), Screen::Permissions);
    }

    // The store is read only after the window's first frame; until then, and while a
    // stored session is being restored, the window shows the spinner, never the sign-in
    // screen.
    void theSessionIsReadAfterTheFirstFrame_data() {
        QTest::addColumn<bool>("storedSession");
        QTest::addColumn<QList<Screen>>("screens");
        QTest::newRow("a stored session: spinner, then the fast flow")
            << true << QList<Screen>{Screen::Spinner, Screen::FastFlow};
        QTest::newRow("none: spinner, then sign-in")
            << false << QList<Screen>{Screen::Spinner, Screen::SignIn};
    }
    void theSessionIsReadAfterTheFirstFrame() {
        QFETCH(bool, storedSession);
        QFETCH(QList<Screen>, screens);
        Completer<void> firstFrame;
        Rig rig(true, firstFrame.task(), storedSession);
        QList<Screen> seen{rig.model->screen()};
        QObject::connect(rig.model.get(), &AppModel::routeChanged,
                         [&] { seen.append(rig.model->screen()); });
        test::settle();
        rig.clock.advance(2s);
        test::settle();
        QCOMPARE(rig.model->auth()->stateKind(), Auth::StateKind::Loading);
        QCOMPARE(seen, QList<Screen>{Screen::Spinner});

        firstFrame.resolve();
        QTRY_COMPARE(rig.model->screen(), screens.last());
        rig.clock.advance(2s);
        test::settle();
        QCOMPARE(seen, screens);
    }

    void launchWorkWaitsForTheFirstFrame() {
        QQuickWindow window;
        window.resize(80, 80);
        QSignalSpy frames(&window, &QQuickWindow::frameSwapped);
        int framesBeforeWork = -1;
        afterFirstFrame(
            window, [&] { framesBeforeWork = int(frames.count()); }, 60s);
        test::settle();
        QCOMPARE(framesBeforeWork, -1);
        window.show();
        QTRY_VERIFY(framesBeforeWork != -1);
        QVERIFY(framesBeforeWork >= 1);
    }

    void launchWorkRunsForAWindowThatNeverDraws() {
        QQuickWindow window;
        bool ran = false;
        afterFirstFrame(
            window, [&] { ran = true; }, 50ms);
        QTRY_VERIFY(ran);
    }

    void missingSettingsWinEvenWithASession() {
        Rig rig(false);
        rig.signIn();
        rig.clock.advance(2s);
        QCOMPARE(rig.model->screen(), Screen::ConfigMessage);
    }

    void forcedSignOutKeepsTheFlowAndShowsTheBanner() {
        Rig rig;
        rig.signIn();
        FastFlow* flow = rig.model->flow();
        flow->setStep(FastFlow::RecoveryCheck{});
        flow->setCode(QStringLiteral("1234"));
        flow->setPasscodeMayBeOnPhone(true);
        rig.model->auth()->signOut(); // as a rejected refresh does
        QCOMPARE(rig.model->screen(), Screen::SignIn);
        QVERIFY(rig.model->expiredSignInBanner());
        rig.transport.reply(204); // the logout
        rig.signIn();
        rig.clock.advance(2s);
        QTRY_COMPARE(rig.model->screen(), Screen::FastFlow);
        QCOMPARE(flow->step(), FastFlow::Step(FastFlow::RecoveryCheck{}));
        QCOMPARE(flow->code(), std::optional<QString>("1234"));
    }

    void signOutResetsTheFlowFirst() {
        Rig rig;
        rig.signIn();
        rig.model->flow()->setStep(FastFlow::GetReady{});
        rig.model->signOut();
        QCOMPARE(rig.model->flow()->stepKind(), FastFlow::StepKind::Loading);
        QCOMPARE(rig.model->auth()->stateKind(), Auth::StateKind::SignedOut);
    }

    void quitGuardAndUpdateChecksFollowThePasscode() {
        Rig rig;
        rig.signIn();
        FastFlow* flow = rig.model->flow();
        Updater* updater = rig.model->updater();
        QSignalSpy refused(rig.model.get(), &AppModel::quitRefused);
        flow->setStep(FastFlow::SetPasscode{});
        flow->setCode(QStringLiteral("1234"));

        QVERIFY(rig.model->shouldTerminate());
        QCOMPARE(updater->mayPerformUpdateCheck(), std::nullopt);

        // A countdown alone does not hold the app, but refuses update checks.
        auto run = flow->setPasscode(3);
        QVERIFY(rig.model->shouldTerminate());
        QVERIFY(updater->mayPerformUpdateCheck().has_value());

        // Once the mirroring window came forward, quitting is refused until Done or Cancel.
        rig.clock.advance(3s);
        QVERIFY(flow->passcodeMayBeOnPhone());
        QVERIFY(!rig.model->shouldTerminate());
        QCOMPARE(refused.size(), 1);
        QCOMPARE(refused[0][0].toString(), QStringLiteral("Your passcode isn't saved yet."));
        QCOMPARE(refused[0][1].toString(), QStringLiteral("Press Done or Cancel first."));
        rig.clock.advance(20s);
        QVERIFY(run.isDone());
        QVERIFY(!rig.model->shouldTerminate());
        QCOMPARE(updater->mayPerformUpdateCheck(), Updater::refusal());

        flow->cancel(true);
        QVERIFY(rig.model->shouldTerminate());
        QCOMPARE(updater->mayPerformUpdateCheck(), std::nullopt);
    }

    // A termination signal asks the quit guard like the close button does.
    void signalsGoThroughTheQuitGuard_data() {
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("passcodeOnPhone");
        QTest::newRow("SIGTERM, nothing typed") << SIGTERM << false;
        QTest::newRow("SIGINT, nothing typed") << SIGINT << false;
        QTest::newRow("SIGHUP, nothing typed") << SIGHUP << false;
        QTest::newRow("SIGTERM during set-up") << SIGTERM << true;
        QTest::newRow("SIGINT during set-up") << SIGINT << true;
        QTest::newRow("SIGHUP during set-up") << SIGHUP << true;
    }
    void signalsGoThroughTheQuitGuard() {
        QFETCH(int, signal);
        QFETCH(bool, passcodeOnPhone);
        Rig rig;
        rig.model->flow()->setPasscodeMayBeOnPhone(passcodeOnPhone);
        QSignalSpy refused(rig.model.get(), &AppModel::quitRefused);
        int quits = 0;
        {
            UnixSignals handlers(*rig.model, [&quits] { ++quits; });
            QCOMPARE(::raise(signal), 0);
            QCOMPARE(::raise(signal), 0);
            test::settle();
        }
        // Two signals in a row may ask once or twice; never quit while refused.
        QCOMPARE(quits > 0, !passcodeOnPhone);
        QCOMPARE(refused.isEmpty(), !passcodeOnPhone);
    }
};

QTEST_MAIN(AppModelTest)
#include "AppModelTest.moc"
