#include "AppModel.h"
#include "QuitGuard.h"
#include "UnixSignals.h"
#include "account/SecretServiceStore.h"
#include "backend/Config.h"
#include "backend/QtHttpTransport.h"
#include "backend/Supabase.h"
#include "core/Clock.h"
#include "platform/sim/SimMac.h"
#include "platform/sim/qml/SimDesktop.h"
#include "updates/FeedUpdateFramework.h"

#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QQmlApplicationEngine>
#include <QQmlContext>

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
    vt::FeedUpdateFramework updates(transport, config.updateFeedURL, config.version);
    // Linux has no macOS services: the simulated Mac stands in for them.
    vt::sim::SimMac mac(clock);

    vt::AppModel model(
        {mac, clock, supabase, keychain, updates, config.isComplete(), config.devBuild});
    vt::QuitGuard guard(app, model);
    vt::UnixSignals unixSignals(model, [] { QGuiApplication::quit(); });

    QQmlApplicationEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("app"), &model);
    engine.rootContext()->setContextProperty(QStringLiteral("mac"), &mac);
    engine.load(QUrl(QStringLiteral("qrc:/Vantoria/App/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    vt::sim::showDesktop(engine, mac, keychain);
    return QGuiApplication::exec();
}
