#include "account/Auth.h"
#include "account/SecretServiceStore.h"
#include "backend/Config.h"
#include "backend/QtHttpTransport.h"
#include "backend/Supabase.h"
#include "core/Clock.h"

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

    QNetworkAccessManager network;
    vt::QtHttpTransport transport(network);
    const vt::Supabase supabase(transport, config.supabaseURL, config.supabaseAnonKey);
    vt::SecretServiceStore keychain;
    vt::SystemClock clock;
    vt::Auth auth(supabase, keychain, clock);

    QQmlApplicationEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("auth"), &auth);
    engine.rootContext()->setContextProperty(QStringLiteral("configComplete"), config.isComplete());
    engine.load(QUrl(QStringLiteral("qrc:/Vantoria/App/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    return QGuiApplication::exec();
}
