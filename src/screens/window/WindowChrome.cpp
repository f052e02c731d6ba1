/*
 * Derives the window's frame state from the app model: which QML page to load, and what the menus,
 * footer and step bar show. setApp connects every notify signal of the app model and its auth,
 * flow and updater objects to changed(). changed() in turn drives updatePage, which emits
 * pageChanged only when the computed page file differs. The remaining getters read the models
 * fresh on each call, so QML re-reads them when changed() fires.
 */
#include "screens/window/WindowChrome.h"

#include "backend/Config.h"

#include <QMetaMethod>

namespace vt {

void WindowChrome::follow(QObject* model) {
    if (!model)
        return;
    // Any published change of the model may change what the chrome shows.
    const QMetaObject* meta = model->metaObject();
    // relay is this object's own changed() signal, so each model notification is forwarded signal
    // to signal.
    const QMetaMethod relay = metaObject()->method(metaObject()->indexOfSignal("changed()"));
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.hasNotifySignal())
            connect(model, property.notifySignal(), this, relay, Qt::UniqueConnection);
    }
}

void WindowChrome::setApp(AppModel* app) {
    if (app_ == app)
        return;
    app_ = app;
    if (app) {
        for (QObject* model :
             {static_cast<QObject*>(app), static_cast<QObject*>(app->auth()),
              static_cast<QObject*>(app->flow()), static_cast<QObject*>(app->updater())})
            follow(model);
        // Routes every forwarded change through updatePage, so the page file is recomputed
        // whenever any followed model changes.
        connect(this, &WindowChrome::changed, this, &WindowChrome::updatePage);
    }
    // When an app is set, this emission runs updatePage through the connection just made, so the
    // first page is computed at once.
    emit changed();
}

QString WindowChrome::page() const {
    return page_;
}

void WindowChrome::updatePage() {
    const QString next =
        app_ ? pageFor(app_->screen(), app_->flow()->stepsInTitleBar()) : QString();
    if (next == page_)
        return;
    page_ = next;
    emit pageChanged();
}

QString WindowChrome::pageFor(Route::Screen screen, bool stepsInTitleBar) {
    switch (screen) {
    case Route::Screen::ConfigMessage:
        return QStringLiteral("window/ConfigMessageScreen.qml");
    case Route::Screen::Spinner:
        return QStringLiteral("window/SpinnerScreen.qml");
    case Route::Screen::SignIn:
        return QStringLiteral("signin/SignInScreen.qml");
    case Route::Screen::Permissions:
        return QStringLiteral("permissions/PermissionsScreen.qml");
    case Route::Screen::FastFlow:
        // FastFlow leaves the switch, and a frame is then chosen by whether the steps sit in the
        // title bar.
        break;
    }
    return stepsInTitleBar ? QStringLiteral("window/TitleBarFlowScreen.qml")
                           : QStringLiteral("window/FooterFlowScreen.qml");
}

bool WindowChrome::onGetReady() const {
    return flow() && flow()->stepKind() == FastFlow::StepKind::GetReady;
}

QString WindowChrome::initial() const {
    const QString email = auth() ? auth()->email() : QString();
    return email.isEmpty() ? QString() : email.left(1).toUpper();
}

QString WindowChrome::signedInAs() const {
    return QStringLiteral("Signed in as ") + (auth() ? auth()->email() : QString());
}

QString WindowChrome::versionText() const {
    return versionText(Config::current().version);
}

QString WindowChrome::versionText(const QString& version) {
    return QStringLiteral("Version %1 beta")
        .arg(version.isEmpty() ? QStringLiteral("0.1") : version);
}

bool WindowChrome::checkForUpdatesShown() const {
    // Shown only when an update controller exists and the flow does not report that a passcode may
    // be on the phone.
    return updater() && updater()->hasController() && !flow()->passcodeMayBeOnPhone();
}

bool WindowChrome::footerSignOutShown() const {
    // The footer's sign-out shows on the get-ready step only while typing is not shown, whereas
    // the menu's shows on that step in every case.
    return onGetReady() && !flow()->typingShown();
}

} // namespace vt
