#include "SimDesktop.h"

#include "WindowFocus.h"
#include "platform/sim/PhoneMemory.h"
#include "platform/sim/SimMac.h"
#include "platform/sim/SimStateFile.h"

#include <QQmlComponent>
#include <QQmlEngine>

void qml_register_types_Vantoria_Sim();

namespace vt::sim {

void showDesktop(QQmlEngine& engine, SimMac& mac, SecureStore& secrets, const QString& stateFile) {
    // A static module without a plugin: its types are registered here, once.
    static const bool registered = [] {
        qml_register_types_Vantoria_Sim();
        return true;
    }();
    Q_UNUSED(registered);

    SimStateFile::attach(mac.privacy(), stateFile);
    new PhoneMemory(mac.phone(), secrets, &engine);

    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Vantoria/Sim/Desktop.qml")));
    QObject* desktop =
        component.createWithInitialProperties({{QStringLiteral("mac"), QVariant::fromValue(&mac)}});
    if (!desktop) {
        qWarning().noquote() << "simulated Mac windows:" << component.errorString();
        return;
    }
    desktop->setParent(&engine);
    new WindowFocus(mac.apps(), desktop);
}

void showDesktop(QQmlEngine& engine, SimMac& mac, SecureStore& secrets) {
    showDesktop(engine, mac, secrets, SimStateFile::defaultPath());
}

} // namespace vt::sim
