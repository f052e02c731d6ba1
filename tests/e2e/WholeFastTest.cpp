/*
 * Runs whole fasts end to end against the local backend through test::App: sign in by mailed code,
 * load, Start, type the recovery account, Done, and then end the fast. Each slot builds its own
 * App with a fresh random address, so runs never share an account. The superuser database
 * connection reaches past the app's API, both to move a fast's end into the past and to read
 * lock_status and deleted_at directly, so the tests check what the server holds rather than only
 * what the app reports.
 */
#include "E2eApp.h"
#include "fast/VaultProtocol.h"

using namespace vt;
using namespace std::chrono_literals;
using Flow = FastFlow;

using test::App;
using test::freshAddress;

class WholeFastTest : public QObject {
    Q_OBJECT
private slots:
    // Fails the whole run instead of skipping it, so a missing backend fixture cannot pass
    // silently.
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

        // Start gets 30 seconds because it types the passcode through the simulated Mac; once it
        // settles, the code the flow typed must be the one the phone now holds.
        test::waitFor(app.flow().start(), 30s);
        QCOMPARE(app.flow().status(), QString());
        QCOMPARE(app.flow().step(), Flow::Step(Flow::RecoveryCheck{}));
        const QString typedCode = *app.flow().code();
        QCOMPARE(app.mac.phone().passcode(), std::optional<QString>(typedCode));

        // Let the app type the server's recovery account.
        QVERIFY(app.flow().keeper());
        const Flow::Keeper keeper = *app.flow().keeper();
        QVERIFY(keeper.email.endsWith("@example.com"));
        app.flow().chooseKeeperSetup();
        QCOMPARE(app.flow().step(), Flow::Step(Flow::KeeperSetup{Flow::KeeperStage::Email}));
        test::waitFor(app.flow().typeKeeper(), 30s);
        QCOMPARE(app.flow().step(), Flow::Step(Flow::KeeperSetup{Flow::KeeperStage::Added}));
        QCOMPARE(app.mac.phone().recoveryEmail(), std::optional<QString>(keeper.email));
        QCOMPARE(app.mac.phone().recoveryPassword(), std::optional<QString>(keeper.password));
        QVERIFY(app.mac.keysDeliveredElsewhere() == 0);

        test::waitFor(app.flow().done());
        QCOMPARE(app.flow().status(), QString());
        const auto* fasting = std::get_if<Flow::Fasting>(&app.flow().step());
        QVERIFY(fasting);
        // With the vault locked, the flow no longer reports that the passcode may be on the phone.
        QVERIFY(!app.flow().passcodeMayBeOnPhone());
        const QString vaultID = fasting->fast.id;

        // Before its end the server withholds the pin, whatever the app asks.
        test::waitFor(app.flow().fastEnded());
        QCOMPARE(app.flow().step(), Flow::Step(Flow::FastOver{fasting->fast, std::nullopt}));

        // Move the fast's end into the past, as the passing of time would.
        const test::SuperuserDb db(app.env);
        // Sets locked_at to one second more than the delay before now, so locked_at plus
        // delay_duration_ms lies 1000 ms in the past; for example, a 3,600,000 ms delay puts
        // locked_at 3,601,000 ms ago.
        QVERIFY(db.exec("update public.vaults set locked_at = now() - (delay_duration_ms + 1000) "
                        "* interval '1 millisecond' where id = $1::uuid",
                        {vaultID})
                    .ok);
        test::waitFor(app.flow().showCode());
        // The code the server releases after the end must equal the one typed at Start.
        QCOMPARE(app.flow().stepCode(), typedCode);

        // Finishing returns the flow to GetReady, not busy, and the server row reads unlocked.
        test::waitFor(app.flow().finishFast());
        QCOMPARE(app.flow().step(), Flow::Step(Flow::GetReady{}));
        QVERIFY(!app.flow().busy());
        const auto row =
            db.exec("select lock_status from public.vaults where id = $1::uuid", {vaultID});
        QCOMPARE(row.rows.value(0).value(0), QStringLiteral("unlocked"));
    }

    // A project with only the new publishable key: the app signs in and starts with it.
    void signInAndStartWithAPublishableKey() {
        const QString key = test::BackendEnv::load().value("SUPABASE_PUBLISHABLE_KEY");
        QVERIFY(key.startsWith("sb_publishable_"));
        // A non-empty key replaces the anon key that App would otherwise use for every request.
        App app(nullptr, key);
        app.signIn(freshAddress("publishable"));
        test::waitFor(app.flow().loadRunningFast());
        QCOMPARE(app.flow().step(), Flow::Step(Flow::GetReady{}));
        test::waitFor(app.flow().start(), 30s);
        QCOMPARE(app.flow().status(), QString());
        QCOMPARE(app.flow().step(), Flow::Step(Flow::RecoveryCheck{}));
        QVERIFY(app.flow().keeper());
        QVERIFY(app.flow().keeper()->email.endsWith("@example.com"));
    }

    // Cancel after Done created the vault but could not lock it: the passcode is shown,
    // and the created vault is given up on the server, never locked.
    void cancelAfterCreateShowsThePasscodeAndGivesTheVaultUp() {
        App app;
        const QString email = freshAddress("cancel");
        app.signIn(email);
        test::waitFor(app.flow().loadRunningFast());
        test::waitFor(app.flow().start(), 30s);
        QCOMPARE(app.flow().step(), Flow::Step(Flow::RecoveryCheck{}));
        const QString onPhone = *app.mac.phone().passcode();
        // Sends only Done's create request; setVaultID then tells the flow about that unlocked
        // vault, so that cancel has a vault to give up.
        const QString vaultID = app.createVaultOnly();
        app.flow().setVaultID(vaultID);

        QVERIFY(app.flow().cancel(false));
        QCOMPARE(app.flow().step(), Flow::Step(Flow::Canceled{onPhone}));
        QVERIFY(!app.flow().passcodeMayBeOnPhone());
        // After this cancel, the model reports that the app should terminate.
        QVERIFY(app.model.shouldTerminate());

        const test::SuperuserDb db(app.env);
        const QString query =
            QStringLiteral("select lock_status, deleted_at is not null, locked_at is null from "
                           "public.vaults where id = $1::uuid");
        // Polled with a timeout because the give-up completes asynchronously; the row must read
        // setup_incomplete, be marked deleted, and never have been locked.
        QTRY_COMPARE_WITH_TIMEOUT(db.exec(query, {vaultID}).rows.value(0),
                                  (QStringList{"setup_incomplete", "t", "t"}), 10000);
        const QString token = test::waitFor(app.model.auth()->accessToken());
        const QByteArray latest =
            test::waitFor(vault::send(app.supabase, vault::latestLocked(), token));
        // The latest-locked query returns an empty JSON array, so this account has no locked
        // vault.
        QCOMPARE(latest.trimmed(), QByteArray("[]"));
    }
};

QTEST_MAIN(WholeFastTest)
#include "WholeFastTest.moc"
