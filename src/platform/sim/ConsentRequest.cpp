#include "ConsentRequest.h"

namespace vt::sim {

void ConsentSlot::fill(int status) {
    {
        const std::lock_guard lock(mutex_);
        if (status_)
            return;
        status_ = status;
    }
    filled_.notify_all();
}

int ConsentSlot::wait() {
    std::unique_lock lock(mutex_);
    filled_.wait(lock, [this] { return status_.has_value(); });
    return *status_;
}

std::optional<int> ConsentSlot::peek() const {
    const std::lock_guard lock(mutex_);
    return status_;
}

} // namespace vt::sim
