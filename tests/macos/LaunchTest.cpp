#include <QDeadlineTimer>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <tuple>

using namespace std::chrono_literals;

namespace {

bool run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

} // namespace

// The built app, with backend settings in a copy of its bundle: it reaches the sign-in
// screen (no server is needed for that) and ends cleanly on SIGTERM.
class LaunchTest : public QObject {
    Q_OBJECT
private slots:
    void reachesSignInAndEndsOnSigterm() {
        const QString built = qEnvironmentVariable("VANTORIA_APP_BUNDLE");
        QVERIFY(QDir(built).exists());
        QTemporaryDir folder;
        const QString bundle = folder.filePath(QStringLiteral("Vantoria.app"));
        QVERIFY(run(QStringLiteral("/usr/bin/ditto"), {built, bundle}));
        const QString plist = bundle + QStringLiteral("/Contents/Info.plist");
        for (const auto& [key, type, value] :
             {std::tuple{"SupabaseURL", "-string", "http://127.0.0.1:9"},
              std::tuple{"SupabaseAnonKey", "-string", "launch-test-key"},
              std::tuple{"VTDevBuild", "-bool", "YES"}})
            QVERIFY(run(QStringLiteral("/usr/bin/plutil"),
                        {QStringLiteral("-replace"), QLatin1String(key), QLatin1String(type),
                         QLatin1String(value), plist}));
        // The changed Info.plist no longer matches the copy's signature: sign it again
        // (ad hoc, keeping its entitlements), as the deployed app is signed.
        QVERIFY(run(QStringLiteral("/usr/bin/codesign"),
                    {QStringLiteral("--force"), QStringLiteral("--sign"), QStringLiteral("-"),
                     QStringLiteral("--preserve-metadata=entitlements"), bundle}));

        const QString socketPath = folder.filePath(QStringLiteral("driver.sock"));
        QProcess app;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Qt's plug-ins and QML modules come from the bundle alone: a folder of the Qt
        // installation named here would hide one the bundle lacks.
        environment.remove(QStringLiteral("QML2_IMPORT_PATH"));
        environment.remove(QStringLiteral("QML_IMPORT_PATH"));
        environment.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
        // The bundle carries only the Cocoa platform plug-in: offscreen comes from Qt's
        // own platforms folder, which holds nothing else the app loads.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM_PLUGIN_PATH"),
                           qEnvironmentVariable("VANTORIA_QT_PLATFORM_PLUGINS"));
        environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"),
                           QStringLiteral("vantoriajourney"));
        // Only the driver's folder: the bundle's PlugIns still come before Qt's own.
        environment.insert(QStringLiteral("QT_PLUGIN_PATH"),
                           qEnvironmentVariable("VANTORIA_DRIVER_PLUGINS"));
        environment.insert(QStringLiteral("VANTORIA_JOURNEY_SOCKET"), socketPath);
        app.setProcessEnvironment(environment);
        app.setProcessChannelMode(QProcess::ForwardedChannels);
        app.start(bundle + QStringLiteral("/Contents/MacOS/Vantoria"), {});
        QVERIFY(app.waitForStarted(10000));

        QLocalSocket socket;
        QDeadlineTimer connectBy(20s);
        while (!connectBy.hasExpired() && app.state() == QProcess::Running) {
            socket.connectToServer(socketPath);
            if (socket.waitForConnected(200))
                break;
            QTest::qWait(100);
        }
        QCOMPARE(socket.state(), QLocalSocket::ConnectedState);

        const QJsonObject wait{
            {QStringLiteral("op"), QStringLiteral("wait")},
            {QStringLiteral("label"), QStringLiteral("Sign in or create an account")},
            {QStringLiteral("window"), QString()},
            {QStringLiteral("timeout"), 20000}};
        socket.write(QJsonDocument(wait).toJson(QJsonDocument::Compact) + '\n');
        socket.flush();
        QDeadlineTimer answerBy(30s);
        while (!socket.canReadLine() && !answerBy.hasExpired() &&
               socket.state() == QLocalSocket::ConnectedState)
            socket.waitForReadyRead(100);
        const QJsonObject reply = QJsonDocument::fromJson(socket.readLine()).object();
        QVERIFY2(reply.value(QStringLiteral("ok")).toBool(), "the sign-in screen never showed");

        app.terminate(); // SIGTERM
        QVERIFY(app.waitForFinished(10000));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(LaunchTest)
#include "LaunchTest.moc"
