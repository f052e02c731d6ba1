#include "AppProcess.h"
#include "BackendEnv.h"
#include "MailboxReader.h"
#include "SuperuserDb.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace vt::test;
using namespace std::chrono_literals;

namespace {

const QString kApp = QStringLiteral("Vantoria");
const QString kPhone = QStringLiteral("iPhone Mirroring");

QString freshAddress(const char* tag) {
    return QStringLiteral("journey-%1-%2@example.com")
        .arg(QLatin1String(tag))
        .arg(QRandomGenerator::system()->generate64(), 0, 16);
}

// A step that must succeed; on failure the message holds what was on screen.
#define STEP(app, call)                                                                            \
    QVERIFY2((app).call,                                                                           \
             qPrintable(QStringLiteral(#call "\n") + (app).screen() + "\n" + (app).log()))

// Until the screens are in the build, only the smoke journey can run; an app that did
// not start fails.
#define NEEDS_SCREENS(app)                                                                         \
    if (!(app).wait(QStringLiteral("Email me a code"), 20s)) {                                     \
        QVERIFY2((app).running(), qPrintable((app).log()));                                        \
        QSKIP("the sign-in screen is not in this build yet");                                      \
    }

// The same for the fast screens, once signed in with both permissions.
#define NEEDS_FAST_SCREENS(app)                                                                    \
    if (!(app).wait(QStringLiteral("Get your iPhone ready"), 20s)) {                               \
        QVERIFY2((app).running() && (app).wait(QStringLiteral("Fast flow"), 1s),                   \
                 qPrintable((app).screen() + "\n" + (app).log()));                                 \
        QSKIP("the fast screens are not in this build yet");                                       \
    }

// Runs a helper made of checks, and ends the test when one of them failed.
#define DO(call)                                                                                   \
    do {                                                                                           \
        call;                                                                                      \
        if (QTest::currentTestFailed())                                                            \
            return;                                                                                \
    } while (false)

// One person's machine for a journey: the app's folder and data (the simulated Mac's
// state file) survive the app's restarts, as does the private keyring around the test.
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
    QString phonePasscode(AppProcess& app) {
        return app.phone().value(QStringLiteral("heldPasscode")).toString();
    }
};

} // namespace

class JourneyTest : public QObject {
    Q_OBJECT

    // Signs in with the code that arrives in the mailbox.
    static void signIn(Machine& machine, AppProcess& app, const QString& email) {
        STEP(app, type(QStringLiteral("Email"), email));
        STEP(app, click(QStringLiteral("Email me a code"), kApp));
        const QString mail = MailboxReader(machine.env.mailbox()).take(email, "sign-in code", 15s);
        QVERIFY2(!mail.isEmpty(), "no sign-in mail");
        STEP(app, type(QStringLiteral("Code"), MailboxReader::signInCode(mail)));
    }

    // Both permissions through the system's own windows: the Accessibility prompt and
    // System Settings' switch, then the consent dialog.
    static void allowPermissions(AppProcess& app) {
        STEP(app, wait(QStringLiteral("Two permissions first")));
        STEP(app, click(QStringLiteral("Open Settings"), kApp));
        STEP(app, click(QStringLiteral("Open System Settings"),
                        QStringLiteral("Accessibility Access (Events)")));
        STEP(app, click(QStringLiteral("Accessibility for Vantoria"),
                        QStringLiteral("System Settings")));
        STEP(app, click(QStringLiteral("Allow"), kApp));
        STEP(app, click(QStringLiteral("OK"), QStringLiteral("Automation")));
        STEP(app, closeWindow(QStringLiteral("System Settings")));
    }

    // The phone's new-passcode screen in iPhone Mirroring, and the box that says so ticked.
    static void showPasscodeScreen(AppProcess& app) {
        STEP(app, click(kPhone, QStringLiteral("Dock")));
        STEP(app, click(QStringLiteral("Screen Time"), kPhone));
        STEP(app, click(QStringLiteral("Lock Screen Time Settings"), kPhone));
        STEP(app, click(QStringLiteral("My iPhone shows this screen: *"), kApp));
    }

    // The get-ready screen to the passcode on the phone: name the device, pick the unlock
    // moment, open the phone's passcode screen, tick the box, Start, let it type.
    static void setPasscode(AppProcess& app) {
        STEP(app, click(QStringLiteral("This fast is for *"), kApp));
        STEP(app, type(QStringLiteral("Name"), QStringLiteral("Journey phone")));
        STEP(app, click(QStringLiteral("Save"), kApp));
        STEP(app, click(QStringLiteral("Unlock at · *"), kApp));
        STEP(app, click(QStringLiteral("Done"), kApp));
        DO(showPasscodeScreen(app));
        STEP(app, click(QStringLiteral("Start fast until *"), kApp, 5s));
        STEP(app, wait(QStringLiteral("Screen Time Passcode Recovery"), 30s, kPhone));
    }

    // The phone's own way to turn its passcode off, typed on its number pad.
    static void turnOffOnThePhone(AppProcess& app, const QString& passcode) {
        STEP(app, click(kPhone, QStringLiteral("Dock")));
        STEP(app, click(QStringLiteral("Screen Time"), kPhone));
        STEP(app, click(QStringLiteral("Change Screen Time Passcode"), kPhone));
        STEP(app, click(QStringLiteral("Turn Off Screen Time Passcode"), kPhone));
        for (const QChar digit : passcode)
            STEP(app, click(QString(digit), kPhone));
        QCOMPARE(app.phone().value(QStringLiteral("heldPasscode")).toString(), QString());
    }

    // The pauses and countdowns prescribed between Start and the typed recovery account:
    // Start's 3 s countdown; the passcode typed twice (0.2 s a digit, 1.5 s after each
    // entry); the e-mail run (2 s countdown, 0.2 s a character, 1.5 s, Return 1.5 s);
    // 1.5 s before the password run; the password (0.2 s a character, 1.5 s, Return 1.5 s).
    static double floorSeconds(const QJsonObject& phone) {
        const int email = phone.value(QStringLiteral("heldRecoveryEmail")).toString().size();
        const int password = phone.value(QStringLiteral("heldRecoveryPasswordLength")).toInt();
        return 3 + 2 * (4 * 0.2 + 1.5) + (2 + email * 0.2 + 1.5 + 1.5) + 1.5 +
               (password * 0.2 + 1.5 + 1.5);
    }

private slots:
    void initTestCase() {
        if (!BackendEnv::load().ok())
            QFAIL("no backend: run through ctest (fixture \"backend\")");
        QVERIFY(QFile::exists(qEnvironmentVariable("VANTORIA_APP")));
    }

    // The app starts against the backend with the simulated Mac beside it; the phone
    // window opens from the Dock.
    void firstLaunchShowsTheMacBesideTheApp() {
        Machine machine;
        QVERIFY(machine.setup.prepare());
        auto app = machine.launch();
        QVERIFY(app->started());
        STEP(*app, click(kPhone, QStringLiteral("Dock")));
        STEP(*app, wait(QStringLiteral("Settings"), 5s, kPhone));
        QCOMPARE(app->phone().value(QStringLiteral("title")).toString(),
                 QStringLiteral("Settings"));
    }

    // Sign in, both permissions, a whole fast set up and running; a restart finds the
    // session and the fast; once its end has passed, the passcode the phone holds.
    void wholeFast() {
        Machine machine;
        QVERIFY(machine.setup.prepare());
        QElapsedTimer total;
        total.start();
        auto app = machine.launch();
        QVERIFY(app->started());
        const QString email = freshAddress("whole");
        NEEDS_SCREENS(*app);
        DO(signIn(machine, *app, email));
        DO(allowPermissions(*app));
        NEEDS_FAST_SCREENS(*app);
        QElapsedTimer setup;
        setup.start();
        DO(setPasscode(*app));
        const QString passcode = machine.phonePasscode(*app);
        QCOMPARE(passcode.size(), 4);

        STEP(*app, click(QStringLiteral("Set it up for me"), kApp));
        STEP(*app, click(QStringLiteral("Set email and password"), kApp));
        STEP(*app, wait(QStringLiteral("Recovery account added"), 90s));
        const double setupSeconds = setup.elapsed() / 1000.0;
        const QJsonObject phone = app->phone();
        QVERIFY(!phone.value(QStringLiteral("heldRecoveryEmail")).toString().isEmpty());
        STEP(*app, click(QStringLiteral("Done, start the fast"), kApp));
        STEP(*app, wait(QStringLiteral("Time left: *"), 20s));

        // Quit and start again: the session comes back from the keyring, the fast from
        // the server.
        app->terminate();
        QVERIFY2(app->waitForExit(10s), qPrintable(app->screen()));
        app = machine.launch();
        STEP(*app, wait(QStringLiteral("Time left: *"), 30s));

        // Quit, let the fast end (its lock moves into the past), start again.
        app->terminate();
        QVERIFY(app->waitForExit(10s));
        const SuperuserDb db(machine.env);
        const SqlOutcome ended =
            db.exec("update public.vaults set locked_at = now() - (delay_duration_ms + 1000) "
                    "* interval '1 millisecond' where lock_status = 'retrieval_pending' and "
                    "deleted_at is null and owner_id = (select id from auth.users where email = "
                    "$1) returning id",
                    {email});
        QVERIFY2(ended.ok, qPrintable(ended.message));
        QCOMPARE(ended.rows.size(), 1);
        app = machine.launch();
        STEP(*app, wait(QStringLiteral("Your passcode"), 30s));
        STEP(*app, wait(passcode, 30s, kApp));

        DO(turnOffOnThePhone(*app, passcode));
        STEP(*app, click(QStringLiteral("I've turned it off"), kApp));
        STEP(*app, wait(QStringLiteral("Get your iPhone ready"), 20s));
        // The finished fast is closed on the server: none of this person's vaults is
        // still waiting for its code.
        const QByteArray row = db.exec("select count(*) from public.vaults where lock_status = "
                                       "'retrieval_pending' and deleted_at is null and owner_id = "
                                       "(select id from auth.users where email = $1)",
                                       {email})
                                   .rows.value(0)
                                   .value(0)
                                   .toLatin1();
        QCOMPARE(row, QByteArray("0"));

        qInfo("journey: whole %.1f s; Start to recovery account typed %.1f s against a floor "
              "of %.1f s (%.2fx)",
              total.elapsed() / 1000.0, setupSeconds, floorSeconds(phone),
              setupSeconds / floorSeconds(phone));
    }

    // Quitting while the passcode may be on the phone is refused with the alert; after a
    // cancel the cancelled screen shows the passcode the phone holds, and quitting works.
    void quitDuringSetupIsGuarded() {
        Machine machine;
        QVERIFY(machine.setup.prepare());
        auto app = machine.launch();
        QVERIFY(app->started());
        NEEDS_SCREENS(*app);
        DO(signIn(machine, *app, freshAddress("guard")));
        DO(allowPermissions(*app));
        NEEDS_FAST_SCREENS(*app);
        DO(setPasscode(*app));
        const QString passcode = machine.phonePasscode(*app);

        app->terminate();
        STEP(*app, wait(QStringLiteral("Your passcode isn't saved yet.")));
        QVERIFY(!app->waitForExit(1500ms));
        STEP(*app, click(QStringLiteral("OK"), kApp));

        STEP(*app, click(QStringLiteral("I’ll set it up myself"), kApp));
        STEP(*app, click(QStringLiteral("Cancel"), kApp));
        STEP(*app, wait(QStringLiteral("Fast canceled")));
        STEP(*app, wait(passcode, 5s, kApp));

        app->terminate();
        QVERIFY2(app->waitForExit(10s), qPrintable(app->screen()));
    }

    // A typing run stopped half-way through the recovery e-mail by a click on the app's
    // window: the person clears the phone's field by hand (Backspace, then its clear
    // button) as the app advises, and the next run types the address once.
    void aStoppedRunIsClearedOnThePhone() {
        Machine machine;
        QVERIFY(machine.setup.prepare());
        auto app = machine.launch();
        QVERIFY(app->started());
        NEEDS_SCREENS(*app);
        DO(signIn(machine, *app, freshAddress("stopped")));
        DO(allowPermissions(*app));
        NEEDS_FAST_SCREENS(*app);
        DO(setPasscode(*app));

        STEP(*app, click(QStringLiteral("Set it up for me"), kApp));
        STEP(*app, click(QStringLiteral("Set email and password"), kApp));
        QElapsedTimer typing;
        typing.start();
        while (app->phone().value(QStringLiteral("emailField")).toString().size() < 3) {
            QVERIFY2(typing.elapsed() < 30'000, qPrintable(app->screen()));
            QTest::qWait(50);
        }
        // A click on another window takes the front from the phone: the run stops.
        STEP(*app, click(QStringLiteral("Hands off the keyboard and mouse while we type."), kApp));
        STEP(*app, wait(QStringLiteral("Stopped: iPhone Mirroring wasn't the front window. On your "
                                       "iPhone, clear the email field, then click the button "
                                       "again.")));
        const QString half = app->phone().value(QStringLiteral("emailField")).toString();
        QVERIFY(!half.isEmpty());

        STEP(*app, keys(kPhone, QStringLiteral("\b")));
        QCOMPARE(app->phone().value(QStringLiteral("emailField")).toString(), half.chopped(1));
        STEP(*app, click(QStringLiteral("Clear Apple Account"), kPhone));
        QCOMPARE(app->phone().value(QStringLiteral("emailField")).toString(), QString());

        STEP(*app, click(QStringLiteral("Set email and password"), kApp));
        STEP(*app, wait(QStringLiteral("Recovery account added"), 90s));
        const QString saved = app->phone().value(QStringLiteral("heldRecoveryEmail")).toString();
        QCOMPARE(saved.count(QLatin1Char('@')), 1);
        QVERIFY2(saved.startsWith(half), qPrintable(saved + " / " + half));
    }

    // "I'll set it up myself": the person types a recovery account into the phone with
    // the keyboard (a slip corrected with Backspace), then starts the fast.
    void recoveryAccountByHand() {
        Machine machine;
        QVERIFY(machine.setup.prepare());
        auto app = machine.launch();
        QVERIFY(app->started());
        NEEDS_SCREENS(*app);
        DO(signIn(machine, *app, freshAddress("byhand")));
        DO(allowPermissions(*app));
        NEEDS_FAST_SCREENS(*app);
        DO(setPasscode(*app));
        const QString passcode = machine.phonePasscode(*app);

        STEP(*app, click(QStringLiteral("I’ll set it up myself"), kApp));
        STEP(*app, wait(QStringLiteral("Add your recovery account")));
        STEP(*app, click(QStringLiteral("Apple Account *"), kPhone));
        STEP(*app, keys(kPhone, QStringLiteral("spare.account@example.orgg\b\rnot-by-heart 7\r")));
        STEP(*app, wait(QStringLiteral("Recovery account: spare.account@example.org"), 5s, kPhone));
        const QJsonObject phone = app->phone();
        QCOMPARE(phone.value(QStringLiteral("heldRecoveryEmail")).toString(),
                 QStringLiteral("spare.account@example.org"));
        QCOMPARE(phone.value(QStringLiteral("heldRecoveryPasswordLength")).toInt(), 14);
        QCOMPARE(phone.value(QStringLiteral("heldPasscode")).toString(), passcode);

        STEP(*app, click(QStringLiteral("Done, start the fast"), kApp));
        STEP(*app, wait(QStringLiteral("Time left: *"), 20s));
    }

    // Killed right after the passcode was typed: the next launch shows that passcode,
    // the one the phone holds.
    void killedAfterTypingKeepsThePasscode() {
        Machine machine;
        QVERIFY(machine.setup.prepare());
        auto app = machine.launch();
        QVERIFY(app->started());
        NEEDS_SCREENS(*app);
        DO(signIn(machine, *app, freshAddress("kill")));
        DO(allowPermissions(*app));
        NEEDS_FAST_SCREENS(*app);
        DO(setPasscode(*app));
        const QString passcode = machine.phonePasscode(*app);
        app->kill();

        app = machine.launch();
        STEP(*app, wait(QStringLiteral("Fast canceled"), 30s));
        STEP(*app, wait(passcode, 5s, kApp));
        QCOMPARE(machine.phonePasscode(*app), passcode);
    }
    // The README's first picture: the app on its get-ready screen, ticked, beside the
    // simulated Mac with the phone on its passcode screen. Runs only when asked for, under
    // a real X server (tools/readme-picture/run).
    void readmePicture() {
        const QString picture = qEnvironmentVariable("VANTORIA_README_PICTURE");
        if (picture.isEmpty())
            QSKIP("set VANTORIA_README_PICTURE to the picture's path");
        Machine machine;
        QVERIFY(machine.setup.prepare());
        auto app = machine.launch();
        QVERIFY(app->started());
        NEEDS_SCREENS(*app);
        DO(signIn(machine, *app, freshAddress("picture")));
        DO(allowPermissions(*app));
        NEEDS_FAST_SCREENS(*app);
        DO(showPasscodeScreen(*app));
        STEP(*app, wait(QStringLiteral("Start fast until *"), 5s));
        // Let every window draw its last frame.
        QTest::qWait(1500);
        QProcess grab;
        grab.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                              QStringLiteral("-trim"), picture});
        QVERIFY(grab.waitForFinished(30000));
        QCOMPARE(grab.exitCode(), 0);
        QVERIFY(QFile::exists(picture));
    }
};

QTEST_GUILESS_MAIN(JourneyTest)
#include "JourneyTest.moc"
