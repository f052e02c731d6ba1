#include "ScreenRig.h"

#include "screens/theme/Motion.h"
#include "support/EventLoop.h"

#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Vantoria_ScreensPlugin)

namespace vt::test {

QDateTime ScreenRig::startMoment() {
    return QDateTime(QDate(2026, 3, 10), QTime(17, 0), Qt::UTC);
}

ScreenRig::ScreenRig() : ScreenRig(Options{}) {}

ScreenRig::ScreenRig(Options options) {
    mac.accessibilityTrusted = options.accessibility;
    mac.setAutomationStatus(options.automationStatus);
    model_ = std::make_unique<AppModel>(AppModel::Environment{
        mac, clock, supabase, store, updates_, options.configComplete, options.devBuild});
    waitForAutomationReading();
}

void ScreenRig::waitForAutomationReading() {
    // Automation readings come back from a thread of their own.
    if (!QTest::qWaitFor([this] { return !model_->permissions()->automationQueryUnderWay(); }))
        qWarning("an Automation reading never came back");
    settle();
}

ScreenRig::~ScreenRig() {
    // The window goes before the models it shows, and nothing before the Automation
    // reading under way (it reads the fake Mac from its own thread) is in.
    delete window_;
    window_ = nullptr;
    waitForAutomationReading();
}

QQuickWindow* ScreenRig::load() {
    // Tests look at still frames: pop-ups open and close at once.
    Motion::setEnabled(false);
    engine_.addImportPath(QStringLiteral(":/"));
    engine_.setInitialProperties({{QStringLiteral("app"), QVariant::fromValue(model_.get())},
                                  {QStringLiteral("clock"), QVariant::fromValue(&screenClock_)},
                                  {QStringLiteral("probe"), QVariant::fromValue(&probe_)}});
    engine_.load(QUrl(QStringLiteral("qrc:/Vantoria/Screens/window/MainWindow.qml")));
    if (engine_.rootObjects().isEmpty())
        return nullptr;
    window_ = qobject_cast<QQuickWindow*>(engine_.rootObjects().constFirst());
    pass();
    return window_;
}

void ScreenRig::signIn(const QString& email) {
    auto verify = model_->auth()->verify(email, QStringLiteral("12345678"));
    settle();
    transport.reply(200, QStringLiteral("{\"access_token\":\"t\",\"refresh_token\":\"r\","
                                        "\"expires_in\":3600,\"user\":{\"email\":\"%1\"}}")
                             .arg(email)
                             .toUtf8());
    pass();
}

void ScreenRig::signInAt(FastFlow::Step step, const QString& email) {
    signIn(email);
    pass(2);
    model_->flow()->setStep(std::move(step));
    pass();
}

bool ScreenRig::click(const QString& name) {
    QObject* button = find(name);
    const bool clicked = button && QMetaObject::invokeMethod(button, "clicked");
    pass();
    return clicked;
}

void ScreenRig::type(const QString& text) {
    for (const QChar c : text) {
        const auto code =
            c.unicode() < 128 ? Qt::Key(QChar(c).toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Press, window_, code, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, window_, code, QString(c), Qt::NoModifier);
    }
    pass();
}

void ScreenRig::key(Qt::Key key) {
    QTest::keyClick(window_, key);
    pass();
}

void ScreenRig::pass(int seconds) {
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (seconds > 0) {
        clock.advance(std::chrono::seconds(seconds));
        waitForAutomationReading();
    }
    settle();
}

QObject* ScreenRig::find(const QString& name) const {
    if (!window_)
        return nullptr;
    if (window_->objectName() == name)
        return window_;
    // Popups live outside the content item, so search every object the window owns.
    // A screen the window has just replaced may linger until its deferred deletion.
    const QList<QObject*> found = window_->findChildren<QObject*>(name);
    for (QObject* object : found) {
        auto* item = qobject_cast<QQuickItem*>(object);
        if (!item || item->isVisible())
            return object;
    }
    return found.isEmpty() ? nullptr : found.constFirst();
}

} // namespace vt::test
