#include "RateLimiter.h"

#include <algorithm>

namespace vt::server {

bool RateLimiter::allow(const std::string& key, int& retryAfter, Clock::time_point now) {
    const std::lock_guard lock(mutex_);
    if (windows_.size() >= 10000) {
        std::erase_if(windows_,
                      [&](const auto& entry) { return now - entry.second.start >= window_; });
        if (windows_.size() >= 100000) {
            windows_.clear();
        }
    }
    auto& window = windows_[key];
    if (window.count == 0 || now - window.start >= window_) {
        window = {now, 0};
    }
    if (window.count >= limit_) {
        const auto left =
            std::chrono::duration_cast<std::chrono::seconds>(window.start + window_ - now);
        retryAfter = static_cast<int>(std::max<std::chrono::seconds::rep>(1, left.count()));
        return false;
    }
    ++window.count;
    return true;
}

} // namespace vt::server
