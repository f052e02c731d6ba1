#include "SimDesktop.h"

#include "WindowFocus.h"
#include "platform/sim/PhoneMemory.h"
#include "platform/sim/SimMac.h"
#include "platform/sim/SimStateFile.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QWindow>

void qml_register_types_Vantoria_Sim();

namespace vt::sim {

namespace {

// The app's own windows, already made, go to the left edge of the scene; the Mac's
// windows are placed beside them. A window manager may still move them.
void placeAppWindows() {
    const QPoint appCorner(24, 24);
    const auto windows = QGuiApplication::topLevelWindows();
    for (QWindow* window : windows)
        if (window->position() == QPoint(0, 0))
            window->setPosition(appCorner);
}

} // namespace

void showDesktop(QQmlEngine& engine, SimMac& mac, SecureStore& secrets, const QString& stateFile) {
    // A static module without a plugin: its types are registered here, once.
    static const bool registered = [] {
        qml_register_types_Vantoria_Sim();
        return true;
    }();
    Q_UNUSED(registered);

    placeAppWindows();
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
