#include "DriverServer.h"

#include <QGenericPlugin>

// Loaded into the real app by QT_QPA_GENERIC_PLUGINS=vantoriajourney (tests only): lets
// a journey test drive the app's windows over a local socket.
class DriverPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "driver.json")

public:
    QObject* create(const QString& key, const QString& specification) override {
        Q_UNUSED(specification);
        if (key.compare(QLatin1String("vantoriajourney"), Qt::CaseInsensitive) != 0)
            return nullptr;
        return new vt::test::DriverServer(qEnvironmentVariable("VANTORIA_JOURNEY_SOCKET"));
    }
};

#include "DriverPlugin.moc"
