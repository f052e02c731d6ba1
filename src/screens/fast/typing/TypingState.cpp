/*
 * Mirrors the flow's current typing record into a TypingLook plus its progress, refreshing on
 * typingChanged and emitting changed only when either differs.
 */
#include "screens/fast/typing/TypingState.h"

namespace vt {

void TypingState::setFlow(FastFlow* flow) {
    if (flow_ == flow)
        return;
    // Drops every connection from the old flow to this object before connecting the new one, so a
    // swapped-out flow no longer drives updates.
    if (flow_)
        disconnect(flow_, nullptr, this, nullptr);
    flow_ = flow;
    if (flow_)
        connect(flow_, &FastFlow::typingChanged, this, &TypingState::update);
    emit flowChanged();
    update();
}

void TypingState::stop() {
    if (flow_ && flow_->typing() && flow_->typing()->countdown > 0)
        flow_->setStopRequested(true);
}

void TypingState::update() {
    // The last record stays on show while the overlay goes away.
    if (!flow_ || !flow_->typing())
        return;
    const TypingLook look = TypingLook::of(*flow_->typing());
    const double progress = flow_->typing()->progress;
    if (look == look_ && progress == progress_)
        return;
    look_ = look;
    progress_ = progress;
    emit changed();
}

} // namespace vt
