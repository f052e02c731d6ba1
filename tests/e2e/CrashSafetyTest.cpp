#include "E2eApp.h"
#include "account/SecretServiceStore.h"
#include "fast/SetupRecord.h"

// A run that ends in the middle of a set-up, then the next launch, for real: the secure
// store is the Secret Service of a private D-Bus session, the server the local backend.
using namespace vt;
using namespace std::chrono_literals;
using Flow = FastFlow;
using test::App;

namespace {
const QString kSetup = QString::fromLatin1(SetupRecord::kAccount);

std::optional<SetupRecord> storedSetup(SecureStore& store) {
    const auto bytes = store.load(kSetup);
    return bytes ? SetupRecord::fromStoredForm(*bytes) : std::nullopt;
}

// A first run, signed in, its passcode typed into the phone; left there as a crash leaves it.
QString typedPasscode(App& app, const QString& email) {
    app.signIn(email);
    test::waitFor(app.flow().loadRunningFast());
    test::waitFor(app.flow().start(), 30s);
    if (app.flow().step() != Flow::Step(Flow::RecoveryCheck{}))
        return QString();
    return app.mac.phone().passcode().value_or(QString());
}

// The next launch: a new app on a new connection to the same Secret Service.
void launchAndLoad(App& app) {
    QTRY_VERIFY_WITH_TIMEOUT(app.model.auth()->stateKind() == Auth::StateKind::SignedIn, 10000);
    test::waitFor(app.flow().loadRunningFast(), 30s);
}
} // namespace

class CrashSafetyTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        if (!test::BackendEnv::load().ok())
            QFAIL("no backend: run through ctest (fixture \"backend\")");
        if (qEnvironmentVariableIsEmpty("VANTORIA_SECRET_SERVICE"))
            QFAIL("no private Secret Service: run through ctest");
    }

    void aCrashAfterTypingShowsThePasscodeNextTime() {
        QString passcode;
        {
            SecretServiceStore store;
            App first(&store);
            passcode = typedPasscode(first, test::freshAddress("crash-typed"));
            QVERIFY(!passcode.isEmpty());
            QCOMPARE(storedSetup(store)->passcode, passcode);
        }
        SecretServiceStore store;
        App second(&store);
        launchAndLoad(second);
        QCOMPARE(second.flow().step(), Flow::Step(Flow::Canceled{passcode}));
        QCOMPARE(second.flow().status(), QStringLiteral("Your last set-up didn't finish, so this "
                                                        "passcode may be on your phone."));
        second.flow().startOver();
        QVERIFY(!storedSetup(store));
    }

    // Done created the vault, then the run ended before the lock: the next launch gives
    // the open vault up on the server and shows the passcode.
    void aCrashAfterCreateGivesTheVaultUp() {
        QString passcode;
        QString vaultID;
        {
            SecretServiceStore store;
            App first(&store);
            const QString email = test::freshAddress("crash-created");
            passcode = typedPasscode(first, email);
            QVERIFY(!passcode.isEmpty());
            vaultID = first.createVaultOnly();
            // What Done keeps once the vault exists.
            store.save(SetupRecord{passcode, email, vaultID}.toStoredForm(), kSetup);
        }
        SecretServiceStore store;
        App second(&store);
        launchAndLoad(second);
        QCOMPARE(second.flow().step(), Flow::Step(Flow::Canceled{passcode}));
        const test::SuperuserDb db(second.env);
        const auto row = db.exec(
            "select lock_status, deleted_at is not null from public.vaults where id = $1::uuid",
            {vaultID});
        QCOMPARE(row.rows.value(0), (QStringList{"setup_incomplete", "t"}));
        QCOMPARE(storedSetup(store)->vaultID, std::nullopt);
        second.flow().startOver();
    }

    // The lock committed, then the run ended before it could forget the set-up: the next
    // launch drops the entry without a word and shows the running fast.
    void aCrashAfterTheLockShowsTheRunningFast() {
        QString vaultID;
        {
            SecretServiceStore store;
            App first(&store);
            const QString email = test::freshAddress("crash-locked");
            const QString passcode = typedPasscode(first, email);
            QVERIFY(!passcode.isEmpty());
            test::waitFor(first.flow().done());
            const auto* fasting = std::get_if<Flow::Fasting>(&first.flow().step());
            QVERIFY(fasting);
            vaultID = fasting->fast.id;
            QVERIFY(!storedSetup(store));
            // What was stored the moment before the lock's answer arrived.
            store.save(SetupRecord{passcode, email, vaultID}.toStoredForm(), kSetup);
        }
        SecretServiceStore store;
        App second(&store);
        launchAndLoad(second);
        const auto* fasting = std::get_if<Flow::Fasting>(&second.flow().step());
        QVERIFY(fasting);
        QCOMPARE(fasting->fast.id, vaultID);
        QCOMPARE(second.flow().status(), QString());
        QVERIFY(!storedSetup(store));
    }
};

QTEST_MAIN(CrashSafetyTest)
#include "CrashSafetyTest.moc"
