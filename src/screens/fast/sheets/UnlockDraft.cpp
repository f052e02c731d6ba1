/*
 * Holds the sheet's own copy of the unlock moment; load pulls it from the flow, save pushes it
 * back, and a null flow leaves both untouched.
 */
#include "screens/fast/sheets/UnlockDraft.h"

namespace vt {

void UnlockDraft::setUnlockAt(const QDateTime& unlockAt) {
    if (unlockAt_ == unlockAt)
        return;
    unlockAt_ = unlockAt;
    emit unlockAtChanged();
}

void UnlockDraft::load(FastFlow* flow) {
    if (flow)
        setUnlockAt(flow->unlockAt());
}

void UnlockDraft::save(FastFlow* flow) const {
    if (flow)
        flow->setUnlockAt(unlockAt_);
}

} // namespace vt
