#pragma once

#include "BackendEnv.h"
#include "MailboxReader.h"
#include "SuperuserDb.h"
#include "account/MemoryStore.h"
#include "backend/SocketHttpTransport.h"
#include "fast/VaultBodies.h"
#include "fast/VaultProtocol.h"
#include "fast/VaultRecords.h"
#include "model/AppModel.h"
#include "platform/sim/SimMac.h"
#include "support/EventLoop.h"
#include "support/ScaledClock.h"
#include "updates/FeedUpdateFramework.h"

#include <QRandomGenerator>
#include <QtTest>

namespace vt::test {

using namespace std::chrono_literals;

inline QString freshAddress(const char* tag) {
    return QStringLiteral("e2e-%1-%2@example.com")
        .arg(QLatin1String(tag))
        .arg(QRandomGenerator::system()->generate64(), 0, 16);
}

// The app as it runs, minus its window: model objects on real HTTP and the simulated Mac,
// with the prescribed pauses shortened twenty times. Its secure store is `store`, or
// one in memory for this run only; its public key is `publicKey`, or the anon key.
struct App {
    explicit App(SecureStore* store = nullptr, const QString& publicKey = {})
        : key(publicKey.isEmpty() ? env.anonKey() : publicKey), keychain(store ? *store : memory) {
        mac.privacy().setAccessibilityTrusted(true);
        mac.privacy().setConsentPolicy(sim::SimPrivacy::ConsentPolicy::AlwaysAllow);
        mac.openMirroring();
        mac.phone().openScreenTime();
        mac.phone().lockScreenTimeSettings();
    }

    BackendEnv env = BackendEnv::load();
    QString key;
    ScaledClock clock{20};
    SocketHttpTransport transport;
    Supabase supabase{transport, env.baseUrl(), key};
    MemoryStore memory;
    SecureStore& keychain;
    FeedUpdateFramework updates{transport, QString(), QStringLiteral("1.0")};
    sim::SimMac mac{clock};
    AppModel model{{mac, clock, supabase, keychain, updates, true, false, true, {}}};

    FastFlow& flow() { return *model.flow(); }

    // A spare recovery account of this run's own, so a pool that other runs have
    // used up still has one free.
    void addRecoveryAccount() {
        const SuperuserDb db(env);
        const QString tag = QString::number(QRandomGenerator::system()->generate64(), 16);
        QVERIFY(db.exec("insert into private.recovery_accounts (email, password) values ($1, $2)",
                        {"keeper-" + tag + "@example.com", "Pa\"ss\\" + tag})
                    .ok);
    }

    void signIn(const QString& email) {
        addRecoveryAccount();
        waitFor(model.auth()->sendCode(email));
        const QString mail = MailboxReader(env.mailbox()).take(email, "sign-in code", 10s);
        waitFor(model.auth()->verify(email, MailboxReader::signInCode(mail)));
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

    // Done's first request alone, for the flow's passcode: a vault created, not locked.
    QString createVaultOnly() {
        const QJsonObject body = createVaultBody(flow().deviceName(), flow().device(),
                                                 flow().durationMs(), *flow().code());
        const QString token = waitFor(model.auth()->accessToken());
        const QByteArray created = waitFor(vault::send(supabase, vault::createVault(body), token));
        return VaultRow::decodeOne(created).id;
    }
};

} // namespace vt::test
