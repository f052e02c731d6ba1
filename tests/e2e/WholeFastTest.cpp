#include "BackendEnv.h"
#include "MailboxReader.h"
#include "SuperuserDb.h"
#include "account/MemoryStore.h"
#include "app/AppModel.h"
#include "backend/QtHttpTransport.h"
#include "fast/VaultProtocol.h"
#include "platform/sim/SimMac.h"
#include "support/EventLoop.h"
#include "support/ScaledClock.h"
#include "updates/FeedUpdateFramework.h"

#include <QNetworkAccessManager>
#include <QRandomGenerator>
#include <QtTest>

using namespace vt;
using namespace std::chrono_literals;
using Flow = FastFlow;

namespace {

QString freshAddress(const char* tag) {
    return QStringLiteral("e2e-%1-%2@example.com")
        .arg(QLatin1String(tag))
        .arg(QRandomGenerator::system()->generate64(), 0, 16);
}

// The app as it runs, minus its window: model objects on real HTTP and the simulated Mac,
// with the prescribed pauses shortened twenty times.
struct App {
    test::BackendEnv env = test::BackendEnv::load();
    test::ScaledClock clock{20};
    QNetworkAccessManager network;
    QtHttpTransport transport{network};
    Supabase supabase{transport, env.baseUrl(), env.anonKey()};
    MemoryStore keychain;
    FeedUpdateFramework updates{transport, QString(), QStringLiteral("1.0")};
    sim::SimMac mac{clock};
    AppModel model{{mac, clock, supabase, keychain, updates, true, false}};

    App() {
        mac.privacy().setAccessibilityTrusted(true);
        mac.privacy().setConsentPolicy(sim::SimPrivacy::ConsentPolicy::AlwaysAllow);
        mac.openMirroring();
        mac.phone().openScreenTime();
        mac.phone().lockScreenTimeSettings();
    }
    Flow& flow() { return *model.flow(); }

    // A spare recovery account of this run's own, so a pool that other runs have
    // used up still has one free.
    void addRecoveryAccount() {
        const test::SuperuserDb db(env);
        const QString tag = QString::number(QRandomGenerator::system()->generate64(), 16);
        QVERIFY(db.exec("insert into private.recovery_accounts (email, password) values ($1, $2)",
                        {"keeper-" + tag + "@example.com", "Pa\"ss\\" + tag})
                    .ok);
    }

    void signIn(const QString& email) {
        addRecoveryAccount();
        test::waitFor(model.auth()->sendCode(email));
        const QString mail = test::MailboxReader(env.mailbox()).take(email, "sign-in code", 10s);
        test::waitFor(model.auth()->verify(email, test::MailboxReader::signInCode(mail)));
        // Once System Events runs (its first reading is in), consent to automating it,
        // answered Allow; then a moment for the monitor to see both permissions.
        QTRY_VERIFY_WITH_TIMEOUT(model.permissions()->automation() != Permissions::State::Checking,
                                 10000);
        model.permissions()->requestAutomation();
        QTRY_VERIFY2_WITH_TIMEOUT(
            model.screen() == Route::Screen::FastFlow,
            qPrintable(QStringLiteral("auth %1, accessibility %2, automation %3")
                           .arg(int(model.auth()->stateKind()))
                           .arg(model.permissions()->accessibility())
                           .arg(int(model.permissions()->automation()))),
            10000);
    }
};

} // namespace

class WholeFastTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        if (!test::BackendEnv::load().ok())
            QFAIL("no backend: run through ctest (fixture \"backend\")");
    }

    void aWholeFastEndsWithThePasscodeThePhoneHolds() {
        App app;
        const QString email = freshAddress("whole");
        app.signIn(email);
        test::waitFor(app.flow().loadRunningFast());
        QCOMPARE(app.flow().step(), Flow::Step(Flow::GetReady{}));

        test::waitFor(app.flow().start(), 30s);
        QCOMPARE(app.flow().status(), QString());
        QCOMPARE(app.flow().step(), Flow::Step(Flow::RecoveryCheck{}));
        const QString typedCode = *app.flow().code();
        QCOMPARE(app.mac.phone().passcode(), std::optional<QString>(typedCode));

        // Let the app type the server's recovery account.
        QVERIFY(app.flow().keeper());
        const Flow::Keeper keeper = *app.flow().keeper();
        QVERIFY(keeper.email.endsWith("@example.com"));
        app.flow().setStep(Flow::KeeperSetup{Flow::KeeperStage::Email});
        test::waitFor(app.flow().typeKeeper(), 30s);
        QCOMPARE(app.flow().step(), Flow::Step(Flow::KeeperSetup{Flow::KeeperStage::Added}));
        QCOMPARE(app.mac.phone().recoveryEmail(), std::optional<QString>(keeper.email));
        QCOMPARE(app.mac.phone().recoveryPassword(), std::optional<QString>(keeper.password));
        QVERIFY(app.mac.keysDeliveredElsewhere() == 0);

        test::waitFor(app.flow().done());
        QCOMPARE(app.flow().status(), QString());
        const auto* fasting = std::get_if<Flow::Fasting>(&app.flow().step());
        QVERIFY(fasting);
        QVERIFY(!app.flow().passcodeMayBeOnPhone());
        const QString vaultID = fasting->fast.id;

        // Before its end the server withholds the pin, whatever the app asks.
        test::waitFor(app.flow().fastEnded());
        QCOMPARE(app.flow().step(), Flow::Step(Flow::FastOver{fasting->fast, std::nullopt}));

        // Move the fast's end into the past, as the passing of time would.
        const test::SuperuserDb db(app.env);
        QVERIFY(db.exec("update public.vaults set locked_at = now() - (delay_duration_ms + 1000) "
                        "* interval '1 millisecond' where id = $1::uuid",
                        {vaultID})
                    .ok);
        test::waitFor(app.flow().showCode());
        QCOMPARE(app.flow().stepCode(), typedCode);

        test::waitFor(app.flow().finishFast());
        QCOMPARE(app.flow().step(), Flow::Step(Flow::GetReady{}));
        QVERIFY(!app.flow().busy());
        const auto row =
            db.exec("select lock_status from public.vaults where id = $1::uuid", {vaultID});
        QCOMPARE(row.rows.value(0).value(0), QStringLiteral("unlocked"));
    }

    void cancelAfterTypingShowsThePasscodeAndLocksNothing() {
        App app;
        const QString email = freshAddress("cancel");
        app.signIn(email);
        test::waitFor(app.flow().loadRunningFast());
        test::waitFor(app.flow().start(), 30s);
        QCOMPARE(app.flow().step(), Flow::Step(Flow::RecoveryCheck{}));
        const QString onPhone = *app.mac.phone().passcode();

        app.flow().cancel(false);
        QCOMPARE(app.flow().step(), Flow::Step(Flow::Canceled{onPhone}));
        QVERIFY(!app.flow().passcodeMayBeOnPhone());
        QVERIFY(app.model.shouldTerminate());

        const QString token = test::waitFor(app.model.auth()->accessToken());
        const QByteArray latest =
            test::waitFor(vault::send(app.supabase, vault::latestLocked(), token));
        QCOMPARE(latest.trimmed(), QByteArray("[]"));
    }
};

QTEST_MAIN(WholeFastTest)
#include "WholeFastTest.moc"
