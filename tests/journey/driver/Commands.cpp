#include "DriverServer.h"
#include "Ui.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>

namespace vt::test {

namespace {

QJsonObject ok() {
    return {{QStringLiteral("ok"), true}};
}

// The simulated phone behind the mirroring window, whether or not it is open.
QObject* phone() {
    const auto windows = QGuiApplication::topLevelWindows();
    for (QWindow* window : windows)
        if (window->property("bundleIdentifier").toString() ==
            QLatin1String("com.apple.ScreenContinuity"))
            return window->property("phone").value<QObject*>();
    // The mirroring window is made when first opened; the Dock holds the Mac from the start.
    for (QWindow* window : windows)
        if (auto* mac = window->property("mac").value<QObject*>())
            return mac->property("phone").value<QObject*>();
    return nullptr;
}

QJsonObject phoneState() {
    QObject* held = phone();
    if (!held)
        return {{QStringLiteral("ok"), false},
                {QStringLiteral("error"), QStringLiteral("no phone")}};
    QJsonObject reply = ok();
    for (const char* name : {"title", "emailField", "heldPasscode", "heldRecoveryEmail"})
        reply.insert(QLatin1String(name), held->property(name).toString());
    for (const char* name : {"enteredDigits", "heldRecoveryPasswordLength"})
        reply.insert(QLatin1String(name), held->property(name).toInt());
    return reply;
}

} // namespace

std::optional<QJsonObject> tryCommand(const QJsonObject& command) {
    const QString op = command.value(QStringLiteral("op")).toString();
    const QString label = command.value(QStringLiteral("label")).toString();
    const QString window = command.value(QStringLiteral("window")).toString();
    if (op == QLatin1String("screen"))
        return QJsonObject{{QStringLiteral("ok"), true},
                           {QStringLiteral("text"), ui::screenText()}};
    if (op == QLatin1String("phone"))
        return phoneState();
    if (op == QLatin1String("close")) {
        QQuickWindow* target = ui::window(window);
        if (!target)
            return std::nullopt;
        target->close();
        return ok();
    }
    if (op == QLatin1String("keys")) {
        QQuickWindow* target = ui::window(window);
        if (!target)
            return std::nullopt;
        ui::pressKeys(target, command.value(QStringLiteral("text")).toString());
        return ok();
    }
    QQuickItem* item = ui::findNow(label, window);
    if (op == QLatin1String("gone"))
        return item ? std::nullopt : std::optional(ok());
    if (!item)
        return std::nullopt;
    if (op == QLatin1String("wait"))
        return ok();
    if (!item->isEnabled())
        return std::nullopt;
    if (op == QLatin1String("click") && ui::click(item))
        return ok();
    if (op == QLatin1String("type") &&
        ui::type(item, command.value(QStringLiteral("text")).toString()))
        return ok();
    return QJsonObject{{QStringLiteral("ok"), false},
                       {QStringLiteral("error"), QStringLiteral("unknown command ") + op}};
}

} // namespace vt::test
