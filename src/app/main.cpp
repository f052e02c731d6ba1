#include "FirstFrame.h"
#include "QuitGuard.h"
#include "UnixSignals.h"
#include "account/StoreCheck.h"
#include "backend/Config.h"
#include "backend/SocketHttpTransport.h"
#include "backend/Supabase.h"
#include "core/Clock.h"
#include "core/Task.h"
#include "model/AppModel.h"
#include "screens/MirroringProbe.h"
#include "screens/ScreenClock.h"
#include "screens/theme/AppFonts.h"

#if defined(Q_OS_MACOS)
#include "platform/mac/KeychainStore.h"
#include "platform/mac/MacServicesMac.h"
#include "platform/mac/SparkleUpdateFramework.h"
#include "platform/mac/WindowChromeMac.h"
#else
#include "account/SecretServiceStore.h"
#include "platform/sim/SimMac.h"
#include "platform/sim/qml/SimDesktop.h"
#include "updates/FeedUpdateFramework.h"
#endif

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>

#include <chrono>
#include <cstdio>
#include <memory>

Q_IMPORT_QML_PLUGIN(Vantoria_ScreensPlugin)

namespace {

// For the start-up benchmark: the wall time on stderr of the first frame that shows a
// screen to act on (not the spinner shown while the keyring is read).
void reportFirstFrame(QQmlApplicationEngine& engine, const vt::AppModel& model) {
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (!window)
        return;
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection =
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [&model, connection] {
            if (model.screen() == vt::Route::Screen::Spinner)
                return;
            QObject::disconnect(*connection);
            const auto now = std::chrono::system_clock::now().time_since_epoch();
            std::fprintf(stderr, "first-frame %lld\n",
                         static_cast<long long>(
                             std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        });
}

} // namespace

int main(int argc, char* argv[]) {
    // Our controls are drawn from templates: the Basic style is the only one drawn, and
    // naming it keeps the platform's default style (Fusion on Linux) from loading too.
    if (!qEnvironmentVariableIsSet("QT_QUICK_CONTROLS_STYLE"))
        qputenv("QT_QUICK_CONTROLS_STYLE", "Basic");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Vantoria"));
    QGuiApplication::setOrganizationDomain(QStringLiteral("vantoria.app"));

    const vt::Config& config = vt::Config::current();
    QGuiApplication::setApplicationVersion(config.version);
    if (!vt::AppFonts::use())
        std::fputs("Vantoria: the app's fonts are missing from its resources.\n", stderr);

    vt::SystemClock clock;
    vt::SocketHttpTransport transport;
    const vt::Supabase supabase(transport, config.supabaseURL, config.supabaseAnonKey);
#if defined(Q_OS_MACOS)
    vt::mac::KeychainStore keychain;
    vt::mac::SparkleUpdateFramework updates(config.updateFeedURL);
    // Lives for the whole process, never destroyed: Automation queries run on threads of
    // their own that nothing waits for at exit, and may still be calling it then.
    vt::mac::MacServicesMac& mac = *new vt::mac::MacServicesMac;
#else
    vt::SecretServiceStore keychain;
    vt::FeedUpdateFramework updates(transport, config.updateFeedURL, config.version);
    // Linux has no macOS services: the simulated Mac stands in for them.
    vt::sim::SimMac mac(clock);
#endif
    // Nothing reads the secure store before the window's first frame (the spinner): a
    // store that is slow to answer, or the Keychain on a locked machine, cannot hold the
    // window back, and the session is still restored before any screen but the spinner.
    vt::Completer<void> firstFrame;
    vt::AppModel model({mac, clock, supabase, keychain, updates, config.isComplete(),
                        config.devBuild, true, firstFrame.task()});
    vt::QuitGuard guard(app, model);
    vt::UnixSignals unixSignals(model, [] { QGuiApplication::quit(); });

    vt::ScreenClock screenClock(clock);
    vt::MirroringProbe mirroringProbe(mac);
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral(":/"));
    engine.setInitialProperties({{QStringLiteral("app"), QVariant::fromValue(&model)},
                                 {QStringLiteral("clock"), QVariant::fromValue(&screenClock)},
                                 {QStringLiteral("probe"), QVariant::fromValue(&mirroringProbe)}});
    engine.load(QUrl(QStringLiteral("qrc:/Vantoria/App/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (!window)
        return 1;
    vt::afterFirstFrame(*window, [&keychain, &model, firstFrame]() mutable {
        const bool storeWorks = vt::storeKeepsItems(keychain);
        if (!storeWorks)
            std::fputs("Vantoria: the secure store did not keep a test item; "
                       "sign-ins are not kept and Start is refused.\n",
                       stderr);
        model.flow()->setSecureStoreWorks(storeWorks);
        firstFrame.resolve();
    });
#if defined(Q_OS_MACOS)
    // Only the Cocoa platform has native windows and a menu bar (not, say, offscreen).
    if (QGuiApplication::platformName() == QLatin1String("cocoa")) {
        if (auto* window = qobject_cast<QWindow*>(engine.rootObjects().constFirst()))
            vt::mac::hideTitleBar(*window);
        if (model.updater()->hasController())
            vt::mac::addCheckForUpdatesItem([&model] { model.updater()->checkForUpdates(); },
                                            [&model] { return model.updater()->canCheck(); });
    }
#else
    // For measuring the app as a Mac user runs it: the simulated Mac's services stay, its
    // windows are not made.
    if (!qEnvironmentVariableIsSet("VANTORIA_NO_SIM_WINDOWS"))
        vt::sim::showDesktop(engine, mac, keychain);
#endif
    if (qEnvironmentVariableIsSet("VANTORIA_REPORT_FIRST_FRAME"))
        reportFirstFrame(engine, model);
    return QGuiApplication::exec();
}
