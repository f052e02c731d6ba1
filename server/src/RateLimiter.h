#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace vt::server {

// At most `limit` events a window for each key (a client address, a person),
// in fixed windows that start with a key's first event.
class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    RateLimiter(int limit, std::chrono::seconds window) : limit_(limit), window_(window) {}

    // Counts the event and says whether it is within the limit; when not,
    // sets retryAfter to the seconds left in the window.
    [[nodiscard]] bool allow(const std::string& key, int& retryAfter,
                             Clock::time_point now = Clock::now());

private:
    struct Window {
        Clock::time_point start;
        int count = 0;
    };

    const int limit_;
    const std::chrono::seconds window_;
    std::mutex mutex_;
    std::unordered_map<std::string, Window> windows_;
};

} // namespace vt::server
