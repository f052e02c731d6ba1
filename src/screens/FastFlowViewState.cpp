/*
 * Derives the flow screen's layout and the keeper row position from the FastFlow it is given, and
 * emits changed() only when one of them differs. setFlow moves three flow signals over to update()
 * and recomputes at once, so a new flow shows immediately.
 */
#include "FastFlowViewState.h"

namespace vt {

void FastFlowViewState::setFlow(FastFlow* flow) {
    if (flow_ == flow)
        return;
    if (flow_)
        disconnect(flow_, nullptr, this, nullptr);
    flow_ = flow;
    if (flow_) {
        connect(flow_, &FastFlow::stepChanged, this, &FastFlowViewState::update);
        connect(flow_, &FastFlow::typingChanged, this, &FastFlowViewState::update);
        connect(flow_, &FastFlow::stepsInTitleBarChanged, this, &FastFlowViewState::update);
    }
    emit flowChanged();
    update();
}

void FastFlowViewState::update() {
    FlowLayout layout;
    // With no flow, the layout stays the default FlowLayout and the keeper position is 0.
    int current = 0;
    if (flow_) {
        const auto& typing = flow_->typing();
        layout =
            FlowLayout::of(flow_->stepKind(), typing ? std::optional(typing->stage) : std::nullopt,
                           flow_->stepsInTitleBar());
        current = vt::keeperCurrent(flow_->keeperStage());
    }
    // Equal results are skipped, so views do not redraw on flow signals that change nothing shown.
    if (layout == layout_ && current == keeperCurrent_)
        return;
    layout_ = layout;
    keeperCurrent_ = current;
    emit changed();
}

} // namespace vt
