/*
 * Computes the values of the window chrome from the auth, flow and updater set through its
 * required properties. Each setter stores the object, connects every notifying property of that
 * object to changed(), and emits changed(). QML then re-reads all derived properties whenever any
 * of those models changes. Most of the values depend on whether the flow is on its GetReady step.
 */
#include "WindowChrome.h"

#include "backend/Config.h"

#include <QMetaMethod>

namespace vt {

void WindowChrome::follow(QObject* model) {
    if (!model)
        return;
    // Any published change of the model may change what the chrome shows.
    const QMetaObject* meta = model->metaObject();
    // The relay is this object's own changed() signal, looked up by signature so that it can be
    // connected to the notify signals of a model known only as a QObject.
    const QMetaMethod relay = metaObject()->method(metaObject()->indexOfSignal("changed()"));
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        // Qt::UniqueConnection keeps a model that is set a second time (say A, then B, then A
        // again) from getting a second relay.
        if (property.hasNotifySignal())
            connect(model, property.notifySignal(), this, relay, Qt::UniqueConnection);
    }
}

void WindowChrome::setAuth(Auth* auth) {
    if (auth_ == auth)
        return;
    auth_ = auth;
    follow(auth);
    emit changed();
}

void WindowChrome::setFlow(FastFlow* flow) {
    if (flow_ == flow)
        return;
    flow_ = flow;
    follow(flow);
    emit changed();
}

void WindowChrome::setUpdater(Updater* updater) {
    if (updater_ == updater)
        return;
    updater_ = updater;
    follow(updater);
    emit changed();
}

bool WindowChrome::onGetReady() const {
    // A null or destroyed flow (QPointer) counts as not being on GetReady.
    return flow_ && flow_->stepKind() == FastFlow::StepKind::GetReady;
}

QString WindowChrome::initial() const {
    const QString email = auth_ ? auth_->email() : QString();
    // The upper-cased first character of the email; empty when there is no auth or no email.
    return email.isEmpty() ? QString() : email.left(1).toUpper();
}

QString WindowChrome::signedInAs() const {
    // With no auth, the text still reads "Signed in as " with nothing after it.
    return QStringLiteral("Signed in as ") + (auth_ ? auth_->email() : QString());
}

QString WindowChrome::versionText() const {
    return versionText(Config::current().version);
}

QString WindowChrome::versionText(const QString& version) {
    // An empty version shows as 0.1: "" gives "Version 0.1 beta" and "1.2" gives "Version 1.2
    // beta".
    return QStringLiteral("Version %1 beta")
        .arg(version.isEmpty() ? QStringLiteral("0.1") : version);
}

bool WindowChrome::checkForUpdatesShown() const {
    // All of these must hold: an updater with a controller, a flow, and no chance that the
    // passcode is on the phone.
    return updater_ && updater_->hasController() && flow_ && !flow_->passcodeMayBeOnPhone();
}

bool WindowChrome::footerSignOutShown() const {
    // onGetReady() has already checked flow_ for null before it is dereferenced here.
    return onGetReady() && !flow_->typingShown();
}

} // namespace vt
