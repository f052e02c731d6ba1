#include "AppModel.h"
#include "QuitGuard.h"
#include "UnixSignals.h"
#include "account/SecretServiceStore.h"
#include "account/StoreCheck.h"
#include "backend/Config.h"
#include "backend/QtHttpTransport.h"
#include "backend/Supabase.h"
#include "core/Clock.h"
#include "platform/sim/SimMac.h"
#include "platform/sim/qml/SimDesktop.h"
#include "screens/MirroringProbe.h"
#include "screens/ScreenClock.h"
#include "updates/FeedUpdateFramework.h"

#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>

#include <chrono>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(Vantoria_ScreensPlugin)

namespace {

// For the start-up benchmark: the wall time of the first frame on stderr.
void reportFirstFrame(QQmlApplicationEngine& engine) {
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (!window)
        return;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [] {
            const auto now = std::chrono::system_clock::now().time_since_epoch();
            std::fprintf(stderr, "first-frame %lld\n",
                         static_cast<long long>(
                             std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        },
        Qt::SingleShotConnection);
}

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Vantoria"));
    QGuiApplication::setOrganizationDomain(QStringLiteral("vantoria.app"));

    const vt::Config& config = vt::Config::current();
    QGuiApplication::setApplicationVersion(config.version);

    vt::SystemClock clock;
    QNetworkAccessManager network;
    vt::QtHttpTransport transport(network);
    const vt::Supabase supabase(transport, config.supabaseURL, config.supabaseAnonKey);
    vt::SecretServiceStore keychain;
    const bool storeWorks = vt::storeKeepsItems(keychain);
    if (!storeWorks)
        std::fputs("Vantoria: the secure store (Secret Service) did not keep a test item; "
                   "sign-ins are not kept and Start is refused.\n",
                   stderr);
    vt::FeedUpdateFramework updates(transport, config.updateFeedURL, config.version);
    // Linux has no macOS services: the simulated Mac stands in for them.
    vt::sim::SimMac mac(clock);

    vt::AppModel model({mac, clock, supabase, keychain, updates, config.isComplete(),
                        config.devBuild, storeWorks});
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
    vt::sim::showDesktop(engine, mac, keychain);
    if (qEnvironmentVariableIsSet("VANTORIA_REPORT_FIRST_FRAME"))
        reportFirstFrame(engine);
    return QGuiApplication::exec();
}
