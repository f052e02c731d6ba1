#include "AppProcess.h"
#include "BackendEnv.h"
#include "MailboxReader.h"
#include "SuperuserDb.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace vt::test;
using namespace std::chrono_literals;

namespace {

QString freshAddress(const char* tag) {
    return QStringLiteral("journey-%1-%2@example.com")
        .arg(QLatin1String(tag))
        .arg(QRandomGenerator::system()->generate64(), 0, 16);
}

// One person's machine for a journey: the app's folder and data survive restarts.
struct Machine {
    QTemporaryDir folder;
    BackendEnv env = BackendEnv::load();
    AppSetup setup;

    Machine() {
        setup = {folder.path(), qEnvironmentVariable("VANTORIA_APP"),
                 qEnvironmentVariable("VANTORIA_JOURNEY_PLUGINS"), env.baseUrl(), env.anonKey()};
    }
    std::unique_ptr<AppProcess> launch() {
        auto app = std::make_unique<AppProcess>(setup);
        if (!app->started())
            qWarning().noquote() << "the app did not start:" << app->log();
        return app;
    }
};

// A step that must succeed, with what is on screen when it does not.
#define STEP(app, call)                                                                            \
    QVERIFY2((app).call,                                                                           \
             qPrintable(QStringLiteral(#call "\n") + (app).screen() + "\n" + (app).log()))

} // namespace

class JourneyTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        if (!BackendEnv::load().ok())
            QFAIL("no backend: run through ctest (fixture \"backend\")");
        QVERIFY(QFile::exists(qEnvironmentVariable("VANTORIA_APP")));
    }

    // The app starts against the backend with the simulated Mac beside it: signed out,
    // nothing granted, the phone window closed until opened from the Dock.
    void firstLaunchShowsSignInBesideTheMac() {
        Machine machine;
        QVERIFY(machine.setup.prepare());
        auto app = machine.launch();
        QVERIFY(app->started());
        STEP(*app, wait(QStringLiteral("Sign in")));
        STEP(*app, click(QStringLiteral("iPhone Mirroring"), QStringLiteral("Dock")));
        STEP(*app, wait(QStringLiteral("Settings"), 5s, QStringLiteral("iPhone Mirroring")));
        QCOMPARE(app->phone().value(QStringLiteral("title")).toString(),
                 QStringLiteral("Settings"));
    }
};

QTEST_GUILESS_MAIN(JourneyTest)
#include "JourneyTest.moc"
