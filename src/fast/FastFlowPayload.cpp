/*
 * Flattens the current step into plain getters. Each getter looks for the step alternative that
 * carries its value and otherwise returns a fixed fallback, so a view never has to inspect the
 * variant itself.
 */
#include "FastFlow.h"

// The step's payload as flat values that views bind to.
namespace vt {

FastFlow::KeeperStage FastFlow::keeperStage() const {
    if (const auto* setup = std::get_if<KeeperSetup>(&step_))
        return setup->stage;
    // Any step other than KeeperSetup reads as Email, the stage chooseKeeperSetup starts from.
    return KeeperStage::Email;
}

QString FastFlow::stepCode() const {
    if (const auto* over = std::get_if<FastOver>(&step_))
        return over->code.value_or(QString());
    if (const auto* canceled = std::get_if<Canceled>(&step_))
        return canceled->code;
    return QString();
}

// Fasting and FastOver both carry a RunningFast. The pointer points into step_, so it must not be
// kept across a step change.
const FastFlow::RunningFast* FastFlow::runningFast() const {
    if (const auto* fasting = std::get_if<Fasting>(&step_))
        return &fasting->fast;
    if (const auto* over = std::get_if<FastOver>(&step_))
        return &over->fast;
    return nullptr;
}

QString FastFlow::runningFastName() const {
    const RunningFast* fast = runningFast();
    return fast ? fast->name : QString();
}

FastFlow::Device FastFlow::runningFastDevice() const {
    const RunningFast* fast = runningFast();
    // With no fast the device reads as Iphone rather than as an empty value.
    return fast ? fast->device : Device::Iphone;
}

QString FastFlow::runningFastNote() const {
    const RunningFast* fast = runningFast();
    // An absent note and no fast at all both read as an empty string.
    return fast ? fast->note.value_or(QString()) : QString();
}

QDateTime FastFlow::runningFastStartedAt() const {
    const RunningFast* fast = runningFast();
    return fast ? fast->startedAt : QDateTime();
}

QDateTime FastFlow::runningFastEndsAt() const {
    const RunningFast* fast = runningFast();
    return fast ? fast->endsAt : QDateTime();
}

} // namespace vt
