#include "model/AppModel.h"

#include "account/Auth.h"
#include "automation/Permissions.h"
#include "automation/Typer.h"
#include "fast/FastFlow.h"
#include "updates/Updater.h"

namespace vt {

AppModel::AppModel(const Environment& env, QObject* parent)
    : QObject(parent), configComplete_(env.configComplete) {
    permissions_ = std::make_unique<Permissions>(env.mac, env.clock);
    updater_ = std::make_unique<Updater>(env.updates, env.devBuild);
    auth_ = std::make_unique<Auth>(env.supabase, env.keychain, env.clock, env.storeReadAfter);
    flow_ = std::make_unique<FastFlow>(*auth_, env.supabase, env.clock, Typer(env.mac, env.clock),
                                       env.devBuild);
    flow_->setSecureStoreWorks(env.secureStoreWorks);

    FastFlow* flow = flow_.get();
    updater_->isBusy = [flow] {
        return flow->passcodeMayBeOnPhone() || flow->typing().has_value();
    };

    connect(auth_.get(), &Auth::stateChanged, this, &AppModel::updateRoute);
    connect(permissions_.get(), &Permissions::automationChanged, this, &AppModel::updateRoute);
    connect(permissions_.get(), &Permissions::allGrantedChanged, this, &AppModel::updateRoute);
    connect(flow, &FastFlow::passcodeMayBeOnPhoneChanged, this, &AppModel::updateRoute);
    decision_ = route({});
    updateRoute();
}

AppModel::~AppModel() = default;

void AppModel::updateRoute() {
    const RoutingDecision next = route({configComplete_, auth_->stateKind(),
                                        permissions_->automation() == Permissions::State::Checking,
                                        permissions_->allGranted(), flow_->passcodeMayBeOnPhone()});
    if (next == decision_)
        return;
    decision_ = next;
    emit routeChanged();
}

bool AppModel::shouldTerminate() {
    // A countdown with nothing typed yet does not hold the app: only a passcode that may
    // already be on the phone does.
    if (!flow_->passcodeMayBeOnPhone())
        return true;
    emit quitRefused(QString::fromLatin1(kQuitRefusedMessage),
                     QString::fromLatin1(kQuitRefusedDetail));
    return false;
}

void AppModel::signOut() {
    // Refused while an operation runs: the session stays until it has ended.
    if (!flow_->reset())
        return;
    auth_->signOut();
}

} // namespace vt
