/*
 * Entry points for the screens. The two recovery-check choices change the step directly. Every
 * begin method except beginCancel and beginLoadRunningFast refuses while busy_ is set, and
 * otherwise hands its coroutine to spawn with a label. The returned bool tells the screen whether
 * its press was taken.
 */
#include "FastFlow.h"

#include "core/Spawn.h"

// What the screens call: the recovery check's two choices, and each operation started
// as a detached task through the one-operation-at-a-time guard.
namespace vt {

void FastFlow::chooseKeeperSetup() {
    // Acts only from RecoveryCheck, only while nothing runs and only when keeper details are held.
    // The status is cleared so an earlier message does not carry into set-up.
    if (!keeper_ || busy_ || !std::holds_alternative<RecoveryCheck>(step_))
        return;
    setStatus(QString());
    setStep(KeeperSetup{KeeperStage::Email});
}

void FastFlow::chooseOwnAccount() {
    // Recovery needs no keeper details, so unlike chooseKeeperSetup this does not require keeper_.
    if (busy_ || !std::holds_alternative<RecoveryCheck>(step_))
        return;
    setStatus(QString());
    setStep(Recovery{});
}

bool FastFlow::beginStart() {
    if (busy_)
        return false;
    spawn(start(), "start");
    return true;
}

bool FastFlow::beginSetPasscode(int countdown) {
    if (busy_)
        return false;
    spawn(setPasscode(countdown), "passcode run");
    return true;
}

bool FastFlow::beginTypeKeeper() {
    if (busy_)
        return false;
    spawn(typeKeeper(), "recovery account run");
    return true;
}

bool FastFlow::beginTypeKeeperPassword(int countdown) {
    if (busy_)
        return false;
    spawn(typeKeeperPassword(countdown), "password run");
    return true;
}

bool FastFlow::beginDone() {
    if (busy_)
        return false;
    spawn(done(), "done");
    return true;
}

bool FastFlow::beginCancel(bool toGetReady) {
    // Goes straight to cancel, which decides for itself whether to act; busy_ is not checked here.
    return cancel(toGetReady);
}

bool FastFlow::beginShowCode() {
    if (busy_)
        return false;
    spawn(showCode(), "show code");
    return true;
}

bool FastFlow::beginFinishFast() {
    if (busy_)
        return false;
    spawn(finishFast(), "finish fast");
    return true;
}

bool FastFlow::beginLoadRunningFast() {
    // Not refused while busy: a late answer is dropped instead (see loadRunningFast).
    if (!std::holds_alternative<Loading>(step_) && !std::holds_alternative<GetReady>(step_))
        return false;
    spawn(loadRunningFast(), "running fast lookup");
    return true;
}

bool FastFlow::beginFastEnded() {
    if (busy_)
        return false;
    spawn(fastEnded(), "fast ended");
    return true;
}

bool FastFlow::isSetupStep() const {
    // Every other step, such as Loading, GetReady, Fasting or FastOver, gives false.
    return std::holds_alternative<SetPasscode>(step_) ||
           std::holds_alternative<RecoveryCheck>(step_) ||
           std::holds_alternative<Recovery>(step_) || std::holds_alternative<KeeperSetup>(step_);
}

} // namespace vt
